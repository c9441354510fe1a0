// Note and folder views made from plain fields, for the notes model's tests.
import * as Y from "yjs";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import type { EngineRecord } from "../../../core/data/record";
import { toFolderView, toNoteView, type FolderView, type NoteView } from "../model/views";

let made = 0;

export function record(type: string, id: string, fields: Record<string, unknown>, clocks: Record<string, string> = {}): EngineRecord {
  return { type, id, fields: { deleted_at: null, ...fields }, clocks };
}

/** A live note; `created_at` counts up unless given. */
export function note(id: string, fields: Record<string, unknown> = {}, clocks: Record<string, string> = {}): NoteView {
  return toNoteView(record("note", id, { title: id, created_at: ++made, ...fields }, clocks));
}

export function folder(id: string, fields: Record<string, unknown> = {}): FolderView {
  return toFolderView(record("folder", id, { name: id, created_at: ++made, ...fields }));
}

/** Note bodies in memory, as renameNoteWithLinks reads and edits them. */
export class MemoryBodies {
  readonly docs = new Map<string, Y.Doc>();

  set(id: string, text: string): Y.Doc {
    const doc = new Y.Doc();
    doc.getText(BODY_TEXT).insert(0, text);
    this.docs.set(id, doc);
    return doc;
  }

  knownIds(): string[] {
    return [...this.docs.keys()];
  }

  text(id: string): string | undefined {
    return this.docs.get(id)?.getText(BODY_TEXT).toString();
  }

  async doc(id: string): Promise<Y.Doc> {
    return this.docs.get(id) ?? this.set(id, "");
  }
}
