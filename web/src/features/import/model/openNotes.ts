// Where the done step's "Open notes" leads: the import's folder, else the one
// new top folder when every new note is inside it, else a note.
import type { ImportResult } from "./engine/run";

export type NotesPlace = { kind: "folder"; id: string } | { kind: "note"; id: string } | null;

export interface NotesLookup {
  /** A made note's folder (null: the top level). */
  folderOf(noteId: string): string | null;
  /** A made folder's parent (null: the top level). */
  parentOf(folderId: string): string | null;
}

export function openNotesPlace(result: Pick<ImportResult, "created" | "notesFolder">, lookup: NotesLookup): NotesPlace {
  const notes = result.created.filter((r) => r.type === "note").map((r) => r.id);
  if (notes.length === 0) return null;
  if (result.notesFolder !== null) return { kind: "folder", id: result.notesFolder };
  const madeFolders = new Set(result.created.filter((r) => r.type === "folder").map((r) => r.id));
  const tops = [...madeFolders].filter((id) => lookup.parentOf(id) === null);
  const outside = notes.filter((id) => {
    const folder = lookup.folderOf(id);
    return folder === null || !madeFolders.has(folder);
  });
  if (tops.length === 1 && outside.length === 0) return { kind: "folder", id: tops[0]! };
  return { kind: "note", id: outside[0] ?? notes[0]! };
}
