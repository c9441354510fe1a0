// Undo of record writes. While an action runs, every cell it writes is noted
// with the value it replaced and the stamp of the new write. Undoing writes
// the old values back, but only into cells nobody has changed since, so a
// later edit, here or on another device, always survives an undo.
import { cellKey, recordKey } from "./cell";
import type { ManyOptions, RecordEngine, WriteOptions } from "./engine";
import { CREATED_AT, DELETED_AT, isLive, type EngineRecord, type RecordWrite } from "./record";

/** One cell an action wrote. */
export interface UndoRecord {
  t: string;
  id: string;
  f: string;
  /** The value before the action; absent when the record had no such field. */
  prev?: { v: unknown };
  /** Stamp of the action's last write to this cell. */
  h: string;
  /** Whether the record existed before the action's first write to it. */
  existed: boolean;
}

export interface Recording<R> {
  result: R | undefined;
  changed: boolean;
  undo: () => Promise<void>;
  writes: UndoRecord[];
}

// ---- The toast port: the UI kit installs the real toast -----------------------

export interface ToastRequest {
  title: string;
  description?: string;
  /** Milliseconds the toast stays; the kit's default when absent. */
  duration?: number;
  action?: { label: string; run: () => void };
}

export interface ToastHandle {
  dismiss(): void;
  /** Whether the toast is still on screen. */
  isShown(): boolean;
}

export type Toaster = (request: ToastRequest) => ToastHandle;

const hidden: ToastHandle = { dismiss: () => undefined, isShown: () => false };
let toaster: Toaster = () => hidden;

/** Installs the toast that offers undo (null: none, and nothing can be undone from the keyboard). */
export function setUndoToaster(next: Toaster | null): void {
  toaster = next ?? (() => hidden);
}

/** Shows a toast through the installed toaster without offering undo (for notices with their own action). */
export function showToast(request: ToastRequest): ToastHandle {
  return toaster(request);
}

// ---- Recording --------------------------------------------------------------------

const UNRECORDED = "unrecorded";
const views = new WeakMap<object, RecordEngine>();

/** The plain engine behind a recording view, or the engine itself. */
export function plainEngine(engine: RecordEngine): RecordEngine {
  return views.get(engine) ?? engine;
}

function hasField(record: EngineRecord | undefined, field: string): boolean {
  return record !== undefined && Object.prototype.hasOwnProperty.call(record.fields, field);
}

class Recorder {
  readonly records = new Map<string, UndoRecord>();

  note(t: string, id: string, fields: object, before: EngineRecord | undefined, after: EngineRecord | undefined): void {
    for (const f of Object.keys(fields)) {
      const h = after?.clocks[f];
      if (h === undefined) continue;
      const key = cellKey(t, id, f);
      const known = this.records.get(key);
      if (known) {
        known.h = h;
        continue;
      }
      const record: UndoRecord = { t, id, f, h, existed: before !== undefined };
      if (hasField(before, f)) record.prev = { v: before!.fields[f] };
      this.records.set(key, record);
    }
  }
}

/** A view of the engine whose set and setMany are recorded; everything else passes through. */
function recordingView(engine: RecordEngine, recorder: Recorder): RecordEngine {
  const set = (type: string, id: string, fields: RecordWrite["fields"], options: WriteOptions = {}): Promise<void> => {
    const followUps: Promise<void>[] = [];
    if (options.hooks !== false) {
      for (const w of engine.writeHooks.run(view, type, id, fields)) followUps.push(set(w.type, w.id, w.fields));
    }
    const before = engine.get(type, id);
    const written = engine.set(type, id, fields, { ...options, hooks: false });
    recorder.note(type, id, fields, before, engine.get(type, id));
    return Promise.all([...followUps, written]).then(() => undefined);
  };
  const setMany = (writes: readonly RecordWrite[], options: ManyOptions = {}): Promise<void> =>
    engine.setMany(writes, {
      ...options,
      onWrite: (type, id, fields, previous) => {
        options.onWrite?.(type, id, fields, previous);
        recorder.note(type, id, fields, previous, engine.get(type, id));
      },
    });
  const view: RecordEngine = new Proxy(engine, {
    get(target, prop, receiver) {
      if (prop === "set") return set;
      if (prop === "setMany") return setMany;
      if (prop === UNRECORDED) return target;
      return Reflect.get(target, prop, receiver);
    },
  });
  views.set(view, engine);
  return view;
}

/** Runs an action against a recording view of the engine. */
export async function recordUndo<R>(
  engine: RecordEngine,
  action: (view: RecordEngine) => R | Promise<R>,
): Promise<Recording<R>> {
  const plain = plainEngine(engine);
  const recorder = new Recorder();
  const result = await action(recordingView(plain, recorder));
  const writes = [...recorder.records.values()];
  return { result, changed: writes.length > 0, undo: () => applyUndo(plain, writes), writes };
}

/** One recording that undoes both: per cell, the first's value with the second's stamp. */
export function mergeUndo<A, B>(engine: RecordEngine, first: Recording<A>, second: Recording<B>): Recording<never> {
  const merged = new Map<string, UndoRecord>();
  for (const r of first.writes) merged.set(cellKey(r.t, r.id, r.f), { ...r });
  for (const r of second.writes) {
    const key = cellKey(r.t, r.id, r.f);
    const known = merged.get(key);
    if (known) known.h = r.h;
    else merged.set(key, { ...r });
  }
  const writes = [...merged.values()];
  const plain = plainEngine(engine);
  return { result: undefined, changed: writes.length > 0, undo: () => applyUndo(plain, writes), writes };
}

/** Writes the recorded old values back into the cells that still carry the recorded stamps. */
export function applyUndo(engine: RecordEngine, records: readonly UndoRecord[]): Promise<void> {
  const groups = new Map<string, UndoRecord[]>();
  for (const r of records) {
    const key = recordKey(r.t, r.id);
    const group = groups.get(key);
    if (group) group.push(r);
    else groups.set(key, [r]);
  }
  const writes: RecordWrite[] = [];
  for (const group of groups.values()) {
    const { t, id, existed } = group[0]!;
    const record = engine.get(t, id);
    if (!record) {
      if (engine.isPurged(t, id)) engine.onRefused?.(t, id);
      continue;
    }
    if (!existed && group.some((r) => r.f === CREATED_AT)) {
      // The action created it: undo moves it to the trash.
      if (isLive(record)) writes.push({ type: t, id, fields: { [DELETED_AT]: engine.now() } });
      continue;
    }
    const fields: Record<string, unknown> = {};
    let any = false;
    for (const r of group) {
      if (record.clocks[r.f] !== r.h) continue;
      if (r.prev) fields[r.f] = r.prev.v;
      else if (existed || r.f === DELETED_AT) fields[r.f] = null;
      else continue;
      any = true;
    }
    if (any) writes.push({ type: t, id, fields });
  }
  if (writes.length === 0) return Promise.resolve();
  if (writes.length === 1) return engine.set(writes[0]!.type, writes[0]!.id, writes[0]!.fields, { hooks: false });
  return engine.setMany(writes, { hooks: false });
}

// ---- Offering ---------------------------------------------------------------------

export interface UndoOptions {
  description?: string;
  duration?: number;
  onUndo?: () => void;
}

interface LastAction {
  toast: ToastHandle;
  run: () => void;
  title: string;
  description: string | undefined;
}

let last: LastAction | null = null;

export const UNDO_LABEL = "Undo";
const UNDONE_DURATION = 3000;

/** Shows the toast with an "Undo" action; it becomes the last undoable action. */
export function offerUndo(title: string, undo: () => unknown, options: UndoOptions = {}): ToastHandle {
  let done = false;
  let entry: LastAction | null = null;
  const run = (): void => {
    if (done) return;
    done = true;
    if (last === entry) last = null;
    const failed = (error: unknown): void => console.error("Hollyvane: undo failed", error);
    try {
      // Run at once: the engine applies the undo before this returns.
      Promise.resolve(undo()).catch(failed);
    } catch (error) {
      failed(error);
    }
    options.onUndo?.();
  };
  const request: ToastRequest = { title, action: { label: UNDO_LABEL, run } };
  if (options.description !== undefined) request.description = options.description;
  if (options.duration !== undefined) request.duration = options.duration;
  const toast = toaster(request);
  entry = { toast, run, title, description: options.description };
  last = entry;
  return toast;
}

/** Undoes the last action while its toast is shown; returns whether it did. */
export function undoLast(): boolean {
  const action = last;
  if (!action || !action.toast.isShown()) return false;
  action.toast.dismiss();
  action.run();
  const request: ToastRequest = { title: `Undone: ${action.title}`, duration: UNDONE_DURATION };
  if (action.description !== undefined) request.description = action.description;
  toaster(request);
  return true;
}

/** Runs an action as one undoable change; offers undo when it changed anything. */
export async function runUndoable<R>(
  engine: RecordEngine,
  title: string,
  action: (view: RecordEngine) => R | Promise<R>,
  options: UndoOptions = {},
): Promise<R> {
  const recording = await recordUndo(engine, action);
  if (recording.changed) offerUndo(title, recording.undo, options);
  return recording.result as R;
}
