// A row's done state read from its stored record the moment a write lands:
// the check and the strike paint before the list around the row is rebuilt,
// which follows as a deferred render. One engine listener serves every row;
// a write wakes only the rows of the tasks it touched.
import { useCallback, useSyncExternalStore } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { isDoneField, type Task } from "../../model/records/task";

interface Watch {
  rows: Map<string, Set<() => void>>;
  seen: number;
  stop: () => void;
}

const watches = new WeakMap<RecordEngine, Watch>();

function wake(watch: Watch, engine: RecordEngine): void {
  const changes = engine.changedSince(watch.seen);
  watch.seen = engine.recordsVersion;
  if (changes === null) {
    // Too much changed to tell which: every row looks again.
    for (const set of watch.rows.values()) for (const listener of [...set]) listener();
    return;
  }
  for (const { type, id } of changes) {
    if (type !== "task") continue;
    const set = watch.rows.get(id);
    if (set) for (const listener of [...set]) listener();
  }
}

function watchRow(engine: RecordEngine, id: string, listener: () => void): () => void {
  let watch = watches.get(engine);
  if (!watch) {
    const made: Watch = { rows: new Map(), seen: engine.recordsVersion, stop: () => undefined };
    made.stop = engine.subscribe(() => wake(made, engine));
    watches.set(engine, made);
    watch = made;
  }
  const current = watch;
  let set = current.rows.get(id);
  if (!set) current.rows.set(id, (set = new Set()));
  set.add(listener);
  return () => {
    set.delete(listener);
    if (set.size === 0) current.rows.delete(id);
    if (current.rows.size === 0) {
      current.stop();
      watches.delete(engine);
    }
  };
}

/**
 * Whether the row's task is done: its stored record's word when it has one
 * (it may be newer than the list's), else the listed task's (an occurrence
 * nothing has stored yet).
 */
export function useRowDone(engine: RecordEngine, task: Task): boolean {
  const { id } = task;
  const subscribe = useCallback((listener: () => void) => watchRow(engine, id, listener), [engine, id]);
  const snapshot = (): boolean => {
    const record = engine.get("task", id);
    return record ? isDoneField(record.fields.done) : task.done;
  };
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
