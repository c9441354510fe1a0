// What the features give the command palette, in the order their items
// stand within a section (the actions: the tasks' project actions, the work
// log's repeat, the graph's note commands). A feature with items for the
// palette adds one line here.
import { graphPalette } from "../../../features/graph";
import { importPalette } from "../../../features/import";
import { notesPalette } from "../../../features/notes";
import type { PaletteProvider } from "../../../features/palette";
import { settingsPalette } from "../../../features/settings";
import { SETTINGS } from "../settingsSections";
import { projectPagePalette, tasksPalette } from "../../../features/tasks";
import { workLogPalette } from "../../../features/worklog";

export const PALETTE_PROVIDERS: readonly PaletteProvider[] = [
  notesPalette,
  tasksPalette,
  importPalette,
  workLogPalette,
  projectPagePalette,
  graphPalette,
  settingsPalette(SETTINGS.index),
];
