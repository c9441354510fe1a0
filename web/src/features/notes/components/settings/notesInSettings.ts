// The Notes & files section of Settings: the editor, the copies and backups
// in Drive, the trash and the attachment limit.
import type { SettingsContribution } from "../../../settings";
import NotesSettings from "./NotesSettings";

export const notesInSettings: SettingsContribution = {
  section: { id: "notes", title: "Notes & files", blurb: "The editor, and what’s kept in your Google Drive.", icon: "note", group: "app" },
  rows: [
    { id: "default-folder", label: "New notes go in", hint: "Unless made inside a folder.", keywords: "folder default new notes location", fields: { group: "notes", names: ["defaultFolder"] } },
    { id: "line-width", label: "Line width", keywords: "line width narrow wide full editor page", fields: { group: "notes", names: ["lineWidth"] } },
    { id: "live-preview", label: "Live preview", hint: "Marks show only on the line you’re on.", keywords: "markdown live preview marks syntax hide editor", fields: { group: "notes", names: ["livePreview"] } },
    { id: "spellcheck", label: "Spellcheck", keywords: "spelling spellcheck typos misspelled words", fields: { group: "notes", names: ["spellcheck"] } },
    { id: "drive-export", label: "Markdown copies", hint: "Kept in Drive by the server.", info: "A Markdown copy of every note in the Hollyvane folder in your Google Drive. Turned back on, it catches up on what changed meanwhile.", keywords: "google drive markdown copy export sync files", fields: { group: "notes", names: ["driveExport"] } },
    { id: "drive-status", label: "Drive folder", keywords: "google drive folder status exported uploads backups" },
    { id: "backup-interval", label: "Backups", hint: "Of everything, to Drive.", keywords: "backup backups interval hourly daily drive", fields: { group: "notes", names: ["backupIntervalHours"] } },
    { id: "trash-auto-empty", label: "Trash", hint: "Deleted tasks, projects, notes and folders.", info: "When on, anything that has been in the Trash for 30 days is deleted forever, on every device. It can’t be restored after that.", keywords: "trash empty automatically delete forever 30 days bin", fields: { group: "notes", names: ["trashAutoEmpty"] } },
    { id: "attachment-limit", label: "Largest attachment", keywords: "attachment size limit upload files megabytes mb gb", fields: { group: "notes", names: ["attachmentMaxMb"] } },
  ],
  page: NotesSettings,
};
