// The Drive status the service reports, checked field by field; the texts of
// its small table.
import { webLink } from "./safeLink";

export interface DriveStatus {
  connected: boolean;
  /** Only a web address: anything else is dropped. */
  folderUrl: string | null;
  /** The folder's address as the service sent it, shown as text when it isn't a web address. */
  folderText: string | null;
  notes: { exported: number; exportEnabled: boolean; pending: number; lastExportAt: number | null };
  attachments: { stored: number; pendingUpload: number };
  backups: { count: number; intervalHours: number; lastAt: number | null };
  lastError: string | null;
}

const obj = (v: unknown): Record<string, unknown> => (v && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, unknown>) : {});
const count = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? Math.floor(v) : 0);
const time = (v: unknown): number | null => {
  if (typeof v === "number" && Number.isFinite(v)) return v;
  if (typeof v === "string") {
    const t = Date.parse(v);
    return Number.isNaN(t) ? null : t;
  }
  return null;
};

export function readDriveStatus(value: unknown): DriveStatus {
  const v = obj(value);
  const notes = obj(v.notes);
  const files = obj(v.attachments);
  const backups = obj(v.backups);
  const folder = typeof v.folder_url === "string" && v.folder_url !== "" ? v.folder_url : null;
  return {
    connected: v.connected === true,
    folderUrl: webLink(folder),
    folderText: folder,
    notes: { exported: count(notes.exported), exportEnabled: notes.export_enabled !== false, pending: count(notes.pending), lastExportAt: time(notes.last_export_at) },
    attachments: { stored: count(files.stored), pendingUpload: count(files.pending_upload) },
    backups: { count: count(backups.count), intervalHours: count(backups.interval_hours), lastAt: time(backups.last_at) },
    lastError: typeof v.last_error === "string" && v.last_error !== "" ? v.last_error : null,
  };
}

export function driveRows(status: DriveStatus, when: (t: number | null) => string): [string, string][] {
  const { notes, attachments, backups } = status;
  let notesText = `${notes.exported} exported`;
  if (!notes.exportEnabled) notesText += " · paused";
  else if (notes.pending > 0) notesText += ` · ${notes.pending} waiting`;
  notesText += ` · last ${when(notes.lastExportAt)}`;
  let filesText = `${attachments.stored} in Drive`;
  if (attachments.pendingUpload > 0) filesText += ` · ${attachments.pendingUpload} uploading`;
  const every = backups.intervalHours === 1 ? " · hourly" : backups.intervalHours === 24 ? " · daily" : backups.intervalHours > 0 ? ` · every ${backups.intervalHours} hours` : "";
  const backupText = `${backups.count} ${backups.count === 1 ? "backup" : "backups"}${every} · last ${when(backups.lastAt)}`;
  return [
    ["Notes", notesText],
    ["Attachments", filesText],
    ["Backups", backupText],
  ];
}
