// The notes settings group: default folder, page width, spell checking,
// live preview, Drive export, backups, the attachment limit and the trash.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import { boolField, intField, oneOfField, optionalTextField, settingsSection } from "../../../core/data/settings";
import { FOLDER_TYPE } from "./views";

export type LineWidth = "narrow" | "wide" | "full";

export interface NotesSettings {
  defaultFolder: string | null;
  lineWidth: LineWidth;
  spellcheck: boolean;
  livePreview: boolean;
  driveExport: boolean;
  backupIntervalHours: 1 | 6 | 12 | 24;
  attachmentMaxMb: number;
  trashAutoEmpty: boolean;
}

export const notesSettings = settingsSection<NotesSettings>(
  "notes",
  {
    defaultFolder: null,
    lineWidth: "wide",
    spellcheck: false,
    livePreview: true,
    driveExport: true,
    backupIntervalHours: 1,
    attachmentMaxMb: 1024,
    trashAutoEmpty: false,
  },
  {
    defaultFolder: ["default_folder", optionalTextField],
    lineWidth: ["line_width", oneOfField(["narrow", "wide", "full"] as const)],
    spellcheck: ["spellcheck", boolField],
    livePreview: ["live_preview", boolField],
    driveExport: ["drive_export", boolField],
    backupIntervalHours: ["backup_interval_hours", oneOfField([1, 6, 12, 24] as const)],
    attachmentMaxMb: ["attachment_max_mb", intField(1, 1024)],
    trashAutoEmpty: ["trash_auto_empty", boolField],
  },
);

/** The attachment limits offered, in MB. */
export const ATTACHMENT_LIMITS_MB = [10, 25, 100, 250, 500, 1024] as const;

/** The page width class of each line width. */
export const LINE_WIDTH_CLASS: Record<LineWidth, string> = {
  narrow: "max-w-2xl",
  wide: "max-w-3xl",
  full: "max-w-none",
};

/** The folder new notes go to: the setting's, while it names a live folder; else the top level. */
export function defaultNoteFolder(engine: RecordEngine): string | null {
  const id = notesSettings.get(engine).defaultFolder;
  if (id === null) return null;
  const folder = engine.get(FOLDER_TYPE, id);
  return folder && isLive(folder) ? id : null;
}
