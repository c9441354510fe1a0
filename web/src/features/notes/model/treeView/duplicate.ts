// "New note here" and "Duplicate": a note placed right after another one,
// and a copy whose task embeds become plain checklist lines (the copy must
// not show the same tasks twice).
import { BODY_TEXT } from "../../../../core/bodies/docSync";
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { keyBetween, rekey } from "../../../../lib/orderKeys";
import { notesData } from "../data";
import { notesOf } from "../moves";
import type { BodyAccess } from "../rename";
import { parseTaskEmbeds } from "../taskEmbeds";
import { UNTITLED, uniqueTitle } from "../titles";
import { NOTE_TYPE, type NoteView } from "../views";

export type TaskLookup = (id: string) => { title: string; done: boolean } | undefined;

const LIST_MARKER = /^\s*(?:[-*+]|\d+[.)])\s+$/;

/** The text with every embed of an existing task turned into a checklist line or its title. */
export function embedsAsChecklist(text: string, lookup: TaskLookup): { text: string; converted: number } {
  let out = "";
  let last = 0;
  let converted = 0;
  for (const embed of parseTaskEmbeds(text)) {
    const task = lookup(embed.id);
    if (!task) continue;
    const title = task.title.trim() === "" ? UNTITLED : task.title.trim();
    const lineStart = text.lastIndexOf("\n", embed.from - 1) + 1;
    const nextBreak = text.indexOf("\n", embed.to);
    const lineEnd = nextBreak === -1 ? text.length : nextBreak;
    const before = text.slice(lineStart, embed.from);
    const after = text.slice(embed.to, lineEnd);
    const box = `[${task.done ? "x" : " "}] ${title}`;
    let replacement = title;
    if (LIST_MARKER.test(before)) replacement = box;
    else if (before.trim() === "" && after.trim() === "") replacement = `- ${box}`;
    out += text.slice(last, embed.from) + replacement;
    last = embed.to;
    converted++;
  }
  return { text: out + text.slice(last), converted };
}

/**
 * A new note right after `note` in its list. The siblings whose keys must
 * change to make room are written first, in one batch.
 */
export async function noteAfter(
  engine: RecordEngine,
  siblings: readonly NoteView[],
  note: NoteView,
  fields: Record<string, unknown>,
): Promise<string> {
  const at = siblings.findIndex((n) => n.id === note.id);
  let order: string;
  if (at === -1) order = keyBetween(note.order === "" ? null : note.order, null);
  else {
    const placeholder = { id: "\u0000new", order: "" };
    const list = [...siblings.map((n) => ({ id: n.id, order: n.order })).slice(0, at + 1), placeholder, ...siblings.slice(at + 1)];
    const keys = rekey(list, { moved: new Set([placeholder.id]), keylessTail: true });
    order = keys.get(placeholder.id)!;
    const writes = [...keys].filter(([id]) => id !== placeholder.id).map(([id, key]) => ({ type: NOTE_TYPE, id, fields: { order: key } }));
    if (writes.length > 0) await engine.setMany(writes);
  }
  return engine.create(NOTE_TYPE, { folder_id: note.folderId, aliases: [], ...fields, order });
}

export type DuplicateResult = { ok: true; id: string } | { ok: false; title: string; description: string };

/** Copies the note after itself; its text must be on this device (fetched when it can be). */
export async function duplicateNote(engine: RecordEngine, bodies: BodyAccess, note: NoteView, lookup: TaskLookup): Promise<DuplicateResult> {
  let text = bodies.text(note.id);
  if (text === undefined && note.bodyRev > 0) {
    try {
      text = (await bodies.doc(note.id)).getText(BODY_TEXT).toString();
    } catch {
      text = undefined;
    }
  } else if (text === undefined) text = "";
  if (text === undefined) return { ok: false, title: "Can’t copy it yet", description: "Its text isn’t on this device. Try again when you’re online." };
  const { text: copied, converted } = embedsAsChecklist(text, lookup);
  const data = notesData(engine);
  const base = note.title.trim() === "" ? UNTITLED : note.title.trim();
  const title = uniqueTitle(data.notes, `${base} copy`);
  const siblings = notesOf(data.tree, note.folderId) ?? data.tree.notes;
  const id = await runUndoable(
    engine,
    "Note duplicated",
    (view) => noteAfter(view, siblings, note, { title, ...(note.isTemplate ? { is_template: true } : {}) }),
    { description: converted > 0 ? `${title} · its tasks are copied as checklist items` : title },
  );
  if (copied !== "") (await bodies.doc(id)).getText(BODY_TEXT).insert(0, copied);
  return { ok: true, id };
}
