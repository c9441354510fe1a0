// Deleting a note or a folder from the workspace: the panes showing what
// goes are closed first, and undo brings the panes (or the note) back.
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { notesData } from "../../model/data";
import { closePanesShowing } from "../../model/panes/closeShowing";
import type { PaneStore } from "../../model/panes/store";
import type { FolderNode } from "../../model/tree";
import { deleteFolder } from "../../model/trash";
import { NOTE_TYPE } from "../../model/views";
import { workspacePaneOpener } from "../workspace/paneStore";

/** The notes page is shown while it offers its pane opener. */
const pageShown = () => workspacePaneOpener.get() !== null;

function notesUnder(node: FolderNode, out: string[] = []): string[] {
  for (const n of node.notes) out.push(n.id);
  for (const f of node.folders) notesUnder(f, out);
  return out;
}

export async function deleteNoteFromWorkspace(engine: RecordEngine, store: PaneStore, noteId: string, goToNote: (id: string) => void): Promise<void> {
  const note = notesData(engine).note(noteId);
  if (!note) return;
  const closed = closePanesShowing(store, [noteId], pageShown, goToNote);
  await runUndoable(engine, "Note deleted", (view) => view.set(NOTE_TYPE, noteId, { deleted_at: view.now() }), {
    description: note.title.trim() === "" ? "Untitled" : note.title,
    onUndo: () => (closed.shown !== null ? closed.undo() : goToNote(noteId)),
  });
}

export async function deleteFolderFromWorkspace(engine: RecordEngine, store: PaneStore, folderId: string, goToNote: (id: string) => void): Promise<void> {
  const tree = notesData(engine).tree;
  const node = tree.nodes.get(folderId);
  if (!node) return;
  const closed = closePanesShowing(store, notesUnder(node), pageShown, goToNote);
  await runUndoable(engine, "Folder deleted", (view) => deleteFolder(view, tree, folderId), {
    description: node.folder.name.trim() === "" ? "Folder" : node.folder.name,
    onUndo: () => closed.undo(),
  });
}
