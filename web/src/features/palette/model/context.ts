// What the palette and its providers work with: the records, where the page
// is, and what the frame around it offers (theme, dialogs, sync, feedback).
import type { RecordEngine } from "../../../core/data/engine";
import type { ColourVision } from "../../../lib/theme/colour";
import type { PaletteKey } from "../../../lib/theme/palettes";

export interface AppearanceState {
  /** The mode showing now. */
  readonly dark: boolean;
  readonly palette: PaletteKey;
  readonly reduceGlare: boolean;
  /** The colour-vision setting, for the project colours' similarity notes. */
  readonly cvd?: ColourVision;
  set(values: { theme?: "light" | "dark"; palette?: PaletteKey; reduceGlare?: boolean }): void;
}

/** What the palette needs of the frame around it. */
export interface PalettePorts {
  readonly adhd: boolean;
  readonly ownerOnWeb: boolean;
  readonly desktop: boolean;
  readonly deviceKind: string | null;
  /** The task open in the task sheet, if any. */
  readonly sheetTaskId: string | null;
  readonly appearance: AppearanceState | null;
  newTask(text: string): void;
  newNote?: () => void;
  newNoteFromTemplate?: () => void;
  openSheet(): void;
  sendFeedback?: () => void;
  syncNow?: () => void;
  /** What next? (ADHD mode). */
  whatNext?: () => void;
}

export interface PaletteContext {
  readonly engine: RecordEngine;
  readonly pathname: string;
  /** The id the palette was opened on (a task's), when a provider took it. */
  readonly subject: string | null;
  readonly ports: PalettePorts;
  bodyOf(id: string): string | undefined;
  /** Fetches note bodies that aren't on the device yet. */
  prefetchBodies(ids: readonly string[]): Promise<void>;
  navigate(path: string): void;
  /** Enters a provider's step; the palette keeps open. */
  enterStep(step: string): void;
}
