// Renaming notes and folders. A note's old title stays as an alias, and the
// links in other notes that reached it are pointed at the new title.
import type * as Y from "yjs";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import { LinkResolver, aliasesAfterRename, linkRewrites } from "./links";
import { UNTITLED, normalizeTitle } from "./titles";
import { FOLDER_TYPE, NOTE_TYPE, liveNoteViews, type FolderView, type NoteView } from "./views";

/** The title a rename stores: trimmed, "Untitled" when blank. */
export function titleAfterRename(title: string): string {
  const trimmed = title.trim();
  return trimmed === "" ? UNTITLED : trimmed;
}

/** Writes the new title and aliases together; nothing when the title stays. Returns whether it wrote. */
export async function renameNote(engine: RecordEngine, note: NoteView, title: string): Promise<boolean> {
  const next = titleAfterRename(title);
  if (next === note.title) return false;
  await engine.set(NOTE_TYPE, note.id, { title: next, aliases: aliasesAfterRename(note, next) });
  return true;
}

/** Writes the trimmed name; a blank or unchanged name writes nothing. */
export async function renameFolder(engine: RecordEngine, folder: FolderView, name: string): Promise<boolean> {
  const next = name.trim();
  if (next === "" || next === folder.name) return false;
  await engine.set(FOLDER_TYPE, folder.id, { name: next });
  return true;
}

/** What renameNoteWithLinks needs of the note bodies (DocSync has it). */
export interface BodyAccess {
  knownIds(): string[];
  text(id: string): string | undefined;
  doc(id: string): Promise<Y.Doc>;
}

export interface RenameNotice {
  title: string;
  description: string;
}

export interface RenameResult {
  renamed: boolean;
  links: number;
  notes: number;
  /** The notice to show when links changed. */
  notice: RenameNotice | null;
}

const plural = (n: number, word: string): string => `${n} ${word}${n === 1 ? "" : "s"}`;

/** "Updated 1 link in 1 note", "[[Plan]] → [[Roadmap]]". */
export function renameNotice(links: number, notes: number, oldTitle: string, newTitle: string): RenameNotice {
  return {
    title: `Updated ${plural(links, "link")} in ${plural(notes, "note")}`,
    description: `[[${oldTitle}]] → [[${newTitle}]]`,
  };
}

/**
 * Renames the note and rewrites, in every known body, the links that
 * reached it before the rename. Each body changes in one transaction,
 * edits applied last to first so earlier offsets stay right.
 */
export async function renameNoteWithLinks(
  engine: RecordEngine,
  bodies: BodyAccess,
  note: NoteView,
  title: string,
): Promise<RenameResult> {
  const next = titleAfterRename(title);
  const none: RenameResult = { renamed: false, links: 0, notes: 0, notice: null };
  if (next === note.title) return none;
  const resolve = LinkResolver(liveNoteViews(engine));
  const oldKey = normalizeTitle(note.title);
  const candidates = oldKey === "" ? [] : bodies.knownIds().filter((id) => bodies.text(id)?.toLowerCase().includes(oldKey));
  await renameNote(engine, note, next);
  const result: RenameResult = { ...none, renamed: true };
  if (oldKey === "") return result;
  const reaches = (link: { target: string }): boolean => resolve(link.target)?.id === note.id;
  for (const id of candidates) {
    const record = engine.get(NOTE_TYPE, id);
    if (!record || !isLive(record)) continue;
    const doc = await bodies.doc(id);
    const body = doc.getText(BODY_TEXT);
    const edits = linkRewrites(body.toString(), note.title, next, reaches);
    if (edits.length === 0) continue;
    doc.transact(() => {
      for (const edit of [...edits].sort((a, b) => b.from - a.from)) {
        body.delete(edit.from, edit.to - edit.from);
        body.insert(edit.from, edit.insert);
      }
    });
    result.links += edits.length;
    result.notes++;
  }
  if (result.links > 0) result.notice = renameNotice(result.links, result.notes, note.title, next);
  return result;
}
