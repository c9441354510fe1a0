// What import gives the command palette: "Import from other apps…".
import type { PaletteProvider } from "../../palette";
import { openImportDialog } from "../model/dialogRequest";

export const importPalette: PaletteProvider = {
  items: () => [
    {
      key: "action:import",
      section: "Actions",
      label: "Import from other apps…",
      icon: "arrow-down",
      keywords: "import migrate todoist ticktick google tasks takeout notion obsidian vault csv zip",
      run: () => openImportDialog(),
    },
  ],
};
