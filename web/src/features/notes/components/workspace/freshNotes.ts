// Fresh notes on the page: a note opened with its title focused is marked;
// while a pane of this tab shows it, the tab holds its Web Lock; once no
// pane shows it any more, an untouched note is deleted again ("Empty note
// discarded"). Fresh notes left by earlier visits are swept by the ready
// state (../../freshNotes.ts).
import { useEffect, useLayoutEffect, useRef } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import type { DocSync } from "../../../../core/bodies/docSync";
import { NOTE_TYPE } from "../../model/views";
import { freshLockNames, passesDiscardTest, withFresh, withoutFresh, type FreshOrigin } from "../../model/templates/freshNotes";
import { facts, heldElsewhere, locks, readList, writeList, type Marked } from "../../freshNotes";

export interface FreshNotes {
  /** A note opened with its title focused in `pane`, which showed `previous` before. */
  mark(noteId: string, pane: string, previous: string | null): void;
  /** Whether the note, marked here, would be discarded on leaving it with this title text. */
  wouldDiscard(noteId: string, titleDraft: string | null): boolean;
}

// Kept for the window, not the page: a phone going from a note back to the
// list mounts the page anew, and the note it left must still be known.
const marked = { current: new Map<string, Marked>() };
const origins = { current: new Map<string, FreshOrigin>() };
/** Locks let go of when the page went away, until they are gone. */
const releasing = new Map<string, Promise<unknown>>();

/**
 * Tracks fresh notes for the notes shown in this tab's panes. `discarded`
 * hears of each note deleted on leaving it, with the pane it was opened in.
 */
export function useFreshNotes(
  engine: RecordEngine,
  bodies: DocSync | null,
  shown: readonly string[],
  discarded: (noteId: string, origin: FreshOrigin | null) => void,
): FreshNotes {
  const onDiscard = useRef(discarded);
  /** Locks this tab holds: how to let go, and when it has. */
  const held = useRef(new Map<string, { release: () => void; gone: Promise<unknown> }>());
  const shownKey = shown.join("\n");
  const shownNow = useRef(shownKey);
  useLayoutEffect(() => {
    shownNow.current = shownKey;
    onDiscard.current = discarded;
  });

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
        const origin = origins.current.get(id) ?? null;
        origins.current.delete(id);
        const lock = held.current.get(id);
        held.current.delete(id);
        lock?.release();
        const gone = lock?.gone ?? releasing.get(id);
        releasing.delete(id);
        writeList(withoutFresh(readList(), id));
        // Our own lock must be gone before asking whether another tab holds one.
        void Promise.resolve(gone)
          .then(() => heldElsewhere(id))
          .then((elsewhere) => {
          const f = facts(engine, bodies, id, mark);
          if (elsewhere || !passesDiscardTest(f)) return;
          void runUndoable(engine, "Empty note discarded", (view) => view.set(NOTE_TYPE, id, { deleted_at: view.now() }), { description: f.storedTitle }).then(() =>
            onDiscard.current(id, origin),
          );
        });
      }
    }, 0);
  }, [engine, bodies, shownKey]);

  useEffect(() => {
    const all = held.current;
    return () => {
      for (const [id, lock] of all) {
        lock.release();
        releasing.set(id, lock.gone);
      }
      all.clear();
    };
  }, []);

  return {
    mark(noteId, pane, previous) {
      if (previous !== noteId) origins.current.set(noteId, { pane, previous });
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
