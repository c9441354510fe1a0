// Fresh notes on the page: a note opened with its title focused is marked;
// while a pane of this tab shows it, the tab holds its Web Lock; once no
// pane shows it any more, an untouched note is deleted again ("Empty note
// discarded"). At start, fresh notes left by earlier visits are swept,
// except those another tab holds open.
import { useEffect, useLayoutEffect, useRef } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { runUndoable } from "../../../../core/data/undo";
import { readKey, removeKey, scopedKey, writeKey } from "../../../../core/storage";
import type { DocSync } from "../../../../core/bodies/docSync";
import { tasksOfNote } from "../../model/taskEmbeds";
import { NOTE_TYPE } from "../../model/views";
import { FRESH_KEY, freshLockNames, passesDiscardTest, readFreshList, withFresh, withoutFresh, type DiscardFacts } from "../../model/templates/freshNotes";

function readList(): string[] {
  return readFreshList(readKey(scopedKey(FRESH_KEY)));
}

function writeList(list: string[]): void {
  if (list.length === 0) removeKey(scopedKey(FRESH_KEY));
  else writeKey(scopedKey(FRESH_KEY), JSON.stringify(list));
}

interface Marked {
  /** The note's body revision and title when it was marked: a change since means someone wrote in it. */
  bodyRev: unknown;
  title: unknown;
}

function facts(engine: RecordEngine, bodies: DocSync, noteId: string, marked: Marked | null): DiscardFacts {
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

const locks = (): LockManager | null => (typeof navigator !== "undefined" && "locks" in navigator ? navigator.locks : null);

/** Whether another tab holds the note open (its lock, or the former name's). */
async function heldElsewhere(noteId: string): Promise<boolean> {
  const manager = locks();
  if (!manager) return false;
  const names = new Set(freshLockNames(noteId));
  const state = await manager.query();
  return (state.held ?? []).some((l) => l.name !== undefined && names.has(l.name));
}

export interface FreshNotes {
  mark(noteId: string): void;
  /** Whether the note, marked here, would be discarded on leaving it with this title text. */
  wouldDiscard(noteId: string, titleDraft: string | null): boolean;
}

/**
 * Tracks fresh notes for the notes shown in this tab's panes. `current` is
 * the note in the address at start, which the sweep leaves alone.
 */
export function useFreshNotes(engine: RecordEngine, bodies: DocSync | null, shown: readonly string[], current: string | null): FreshNotes {
  const marked = useRef(new Map<string, Marked>());
  /** Locks this tab holds: how to let go, and when it has. */
  const held = useRef(new Map<string, { release: () => void; gone: Promise<unknown> }>());
  const shownKey = shown.join("\n");
  const shownNow = useRef(shownKey);
  useLayoutEffect(() => {
    shownNow.current = shownKey;
  });

  // The sweep at start: once per page.
  const swept = useRef(false);
  useEffect(() => {
    if (swept.current || !bodies) return;
    swept.current = true;
    // Without Web Locks another tab's open note cannot be told apart: leave the sweep out.
    if (!locks()) return;
    const startNote = current;
    void (async () => {
      for (const id of readList()) {
        if (id === startNote) continue;
        if (await heldElsewhere(id)) continue;
        writeList(withoutFresh(readList(), id));
        if (passesDiscardTest(facts(engine, bodies, id, null))) await engine.set(NOTE_TYPE, id, { deleted_at: engine.now() });
      }
    })();
  }, [engine, bodies, current]);

  useEffect(() => {
    const showing = new Set(shownKey === "" ? [] : shownKey.split("\n"));
    const manager = locks();
    // Hold the lock of every fresh note shown here.
    for (const id of marked.current.keys()) {
      if (!showing.has(id) || held.current.has(id) || !manager) continue;
      let release: () => void = () => undefined;
      const until = new Promise<void>((resolve) => (release = resolve));
      const gone = manager.request(freshLockNames(id)[0], () => until).catch(() => undefined);
      held.current.set(id, { release, gone });
    }
    // Leave fresh notes no pane shows any more, after this turn.
    const left = [...marked.current.keys()].filter((id) => !showing.has(id));
    if (left.length === 0 || !bodies) return;
    // The check runs even when the page goes away meanwhile (leaving a note can
    // change the route and remount the page); a note shown again by then stays.
    setTimeout(() => {
      const again = new Set(shownNow.current === "" ? [] : shownNow.current.split("\n"));
      for (const id of left) {
        const mark = marked.current.get(id);
        if (!mark || again.has(id)) continue;
        marked.current.delete(id);
        const lock = held.current.get(id);
        held.current.delete(id);
        lock?.release();
        writeList(withoutFresh(readList(), id));
        // Our own lock must be gone before asking whether another tab holds one.
        void Promise.resolve(lock?.gone)
          .then(() => heldElsewhere(id))
          .then((elsewhere) => {
          const f = facts(engine, bodies, id, mark);
          if (elsewhere || !passesDiscardTest(f)) return;
          void runUndoable(engine, "Empty note discarded", (view) => view.set(NOTE_TYPE, id, { deleted_at: view.now() }), { description: f.storedTitle });
        });
      }
    }, 0);
  }, [engine, bodies, shownKey]);

  useEffect(() => {
    const all = held.current;
    return () => {
      for (const lock of all.values()) lock.release();
      all.clear();
    };
  }, []);

  return {
    mark(noteId) {
      const record = engine.get(NOTE_TYPE, noteId);
      marked.current.set(noteId, { bodyRev: record?.fields.body_rev, title: record?.fields.title });
      writeList(withFresh(readList(), noteId));
    },
    wouldDiscard(noteId, titleDraft) {
      const mark = marked.current.get(noteId);
      if (!mark || !bodies) return false;
      return passesDiscardTest({ ...facts(engine, bodies, noteId, mark), titleDraft });
    },
  };
}
