// Note records announce body changes: the service raises a note's
// `body_rev` whenever its body changes, and the cell feed brings it here.
import type { RecordEngine } from "../data/engine";
import { isLive } from "../data/record";
import type { DocSync } from "./docSync";

export const NOTE_TYPE = "note";
export const BODY_REV = "body_rev";

type Bodies = Pick<DocSync, "onRemoteRev" | "prefetch" | "forget">;

/**
 * Follows the note records: fetches bodies of notes met for the first time,
 * syncs bodies whose revision moved, and forgets bodies of notes deleted
 * forever. Returns its stop function.
 */
export function watchNoteRecords(engine: RecordEngine, bodies: Bodies): () => void {
  const seen = new Map<string, number>();
  const forgotten = new Set<string>();
  let version = -1;

  const run = (): void => {
    // Only note records matter; nothing to do while none changed.
    const current = engine.recordsVersionOf(NOTE_TYPE);
    if (current === version) return;
    version = current;
    const fetch: string[] = [];
    for (const note of engine.all(NOTE_TYPE)) {
      if (!isLive(note)) continue;
      const raw = note.fields[BODY_REV];
      const rev = typeof raw === "number" && Number.isFinite(raw) ? raw : 0;
      const last = seen.get(note.id);
      if (last === rev) continue;
      seen.set(note.id, rev);
      if (last === undefined) fetch.push(note.id);
      if (rev > 0) bodies.onRemoteRev(note.id, rev);
    }
    if (fetch.length > 0) bodies.prefetch(fetch).catch(() => undefined);
    for (const id of engine.purgedIds(NOTE_TYPE)) {
      if (forgotten.has(id)) continue;
      forgotten.add(id);
      seen.delete(id);
      bodies.forget(id).catch(() => undefined);
    }
  };

  const unsubscribe = engine.subscribe(run);
  run();
  return unsubscribe;
}
