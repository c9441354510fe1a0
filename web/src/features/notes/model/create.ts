// Creating notes and folders at the end of their sibling list.
import type { RecordEngine } from "../../../core/data/engine";
import { keyBetween } from "../../../lib/orderKeys";
import { LinkResolver } from "./links";
import { buildFolderTree } from "./tree";
import { UNTITLED, isUntitledTitle, uniqueTitle } from "./titles";
import { FOLDER_TYPE, NOTE_TYPE, liveFolderViews, liveNoteViews, type NoteView } from "./views";

/** The key for a new item at `index`: after the nearest keyed sibling before it, before the one at it. */
export function orderKeyAt(siblings: readonly { order: string }[], index: number): string {
  let low: string | null = null;
  for (let i = Math.min(index, siblings.length) - 1; i >= 0; i--) {
    if (siblings[i]!.order !== "") {
      low = siblings[i]!.order;
      break;
    }
  }
  const high = index < siblings.length ? siblings[index]!.order : null;
  return keyBetween(low, high);
}

/** A folder at the end of its siblings; resolves with its id. */
export function createFolder(
  engine: RecordEngine,
  name: string,
  parentId: string | null,
  siblings: readonly { order: string }[],
): Promise<string> {
  const trimmed = name.trim();
  return engine.create(FOLDER_TYPE, {
    name: trimmed === "" ? UNTITLED : trimmed,
    parent_id: parentId,
    order: orderKeyAt(siblings, siblings.length),
  });
}

/** A note at the end of its siblings; resolves with its id. */
export function createNote(
  engine: RecordEngine,
  title: string,
  folderId: string | null,
  siblings: readonly { order: string }[],
): Promise<string> {
  return engine.create(NOTE_TYPE, {
    title,
    folder_id: folderId,
    aliases: [],
    order: orderKeyAt(siblings, siblings.length),
  });
}

/** The live note the title reaches, else a new one at the end of the folder (or the top level). */
export async function openOrCreateNote(engine: RecordEngine, title: string, folderId: string | null): Promise<string> {
  const notes = liveNoteViews(engine);
  const hit = LinkResolver(notes)(title);
  if (hit) return hit.id;
  const tree = buildFolderTree(liveFolderViews(engine), notes);
  const node = folderId !== null ? tree.nodes.get(folderId) : undefined;
  const trimmed = title.trim();
  return createNote(engine, trimmed === "" ? uniqueTitle(notes, UNTITLED) : trimmed, node ? folderId : null, node ? node.notes : tree.notes);
}

/** An untouched new note: an "Untitled" title and a known, blank body. */
export function isBlankNote(note: Pick<NoteView, "title">, body: string | undefined): boolean {
  return isUntitledTitle(note.title) && body !== undefined && body.trim() === "";
}
