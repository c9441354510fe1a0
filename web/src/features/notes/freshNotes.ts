// Fresh notes, the page's side: the list of notes opened with their title
// focused (kept per account), the facts the discard test reads, the locks
// that tell another tab's open note, and the sweep the ready state runs.
import type { RecordEngine } from "../../core/data/engine";
import { isLive } from "../../core/data/record";
import { readKey, removeKey, scopedKey, writeKey } from "../../core/storage";
import type { DocSync } from "../../core/bodies/docSync";
import { tasksOfNote } from "./model/taskEmbeds";
import { NOTE_TYPE } from "./model/views";
import { FRESH_KEY, freshLockNames, passesDiscardTest, readFreshList, type DiscardFacts, withoutFresh } from "./model/templates/freshNotes";

export function readList(): string[] {
  return readFreshList(readKey(scopedKey(FRESH_KEY)));
}

export function writeList(list: string[]): void {
  if (list.length === 0) removeKey(scopedKey(FRESH_KEY));
  else writeKey(scopedKey(FRESH_KEY), JSON.stringify(list));
}

export interface Marked {
  /** The note's body revision and title when it was marked: a change since means someone wrote in it. */
  bodyRev: unknown;
  title: unknown;
}

export function facts(engine: RecordEngine, bodies: DocSync, noteId: string, marked: Marked | null): DiscardFacts {
  const record = engine.get(NOTE_TYPE, noteId);
  const live = Boolean(record && isLive(record));
  const title = typeof record?.fields.title === "string" ? record.fields.title : "";
  const bodyRev = record?.fields.body_rev;
  let text = bodies.text(noteId);
  // A body not on this device is known to be empty only when it never had a revision.
  if (text === undefined && !bodyRev) text = "";
  return {
    liveNote: live,
    isTemplate: record?.fields.is_template === true,
    storedTitle: title,
    titleDraft: null,
    bodyText: text,
    liveTasks: tasksOfNote(engine, noteId).length,
    bodyAhead: bodyRev !== undefined && bodyRev !== null && bodyRev !== 0 && bodies.text(noteId) === undefined,
    changedSinceMarked: marked !== null && (marked.bodyRev !== bodyRev || marked.title !== record?.fields.title),
  };
}

export const locks = (): LockManager | null => (typeof navigator !== "undefined" && "locks" in navigator ? navigator.locks : null);

/** Whether another tab holds the note open (its lock, or the former name's). */
export async function heldElsewhere(noteId: string): Promise<boolean> {
  const manager = locks();
  if (!manager) return false;
  const names = new Set(freshLockNames(noteId));
  const state = await manager.query();
  return (state.held ?? []).some((l) => l.name !== undefined && names.has(l.name));
}

/**
 * The sweep at start: fresh notes left by earlier visits are unmarked, and
 * deleted without notice when untouched. The note in the address (`keep`)
 * and notes another tab holds open are left alone; so are notes this page
 * marks after the sweep began. Returns the stop.
 */
export function startFreshNoteSweep(engine: RecordEngine, bodies: DocSync, keep: string | null): () => void {
  // Without Web Locks another tab's open note cannot be told apart: no sweep.
  if (!locks()) return () => undefined;
  const left = readList();
  let stopped = false;
  void (async () => {
    for (const id of left) {
      if (stopped) return;
      if (id === keep) continue;
      if (await heldElsewhere(id)) continue;
      if (stopped) return;
      writeList(withoutFresh(readList(), id));
      if (passesDiscardTest(facts(engine, bodies, id, null))) await engine.set(NOTE_TYPE, id, { deleted_at: engine.now() });
    }
  })().catch((error: unknown) => console.error("Hollyvane: couldn't tidy the empty notes left from before", error));
  return () => {
    stopped = true;
  };
}
