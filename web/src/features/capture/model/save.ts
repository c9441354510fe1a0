// The writes behind Capture's save: a note with a title unique in its
// folder and its body at the start of its document.
import type * as Y from "yjs";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import type { RecordEngine } from "../../../core/data/engine";
import { buildFolderTree, createNote, liveFolderViews, liveNoteViews, uniqueTitle } from "../../notes";

/** Creates the note in the folder (the top level when it is gone) and resolves with its id. */
export async function saveCapturedNote(
  engine: RecordEngine,
  openDoc: (id: string) => Promise<Y.Doc>,
  note: { title: string; body: string },
  folderId: string | null,
): Promise<string> {
  const tree = buildFolderTree(liveFolderViews(engine), liveNoteViews(engine));
  const node = folderId !== null ? tree.nodes.get(folderId) : undefined;
  const siblings = node ? node.notes : tree.notes;
  const id = await createNote(engine, uniqueTitle(siblings, note.title), node ? folderId : null, siblings);
  if (note.body !== "") {
    const doc = await openDoc(id);
    doc.getText(BODY_TEXT).insert(0, note.body);
  }
  return id;
}
