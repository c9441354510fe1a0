// Focus sessions as records: at most one is open after any start, so two
// devices starting timers leave only the later one running once synced.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import { unionMinutes, type Interval } from "./intervals";
import { readSessions, toSession, type SessionKind, type SessionView } from "./records";

export interface StartSession {
  taskId: string | null;
  kind: SessionKind;
  planned?: number | null;
  start?: number;
}

/** Ends every open session at the new start, then opens the new one; resolves with its id. */
export async function startSession(engine: RecordEngine, options: StartSession): Promise<string> {
  const at = options.start ?? engine.now();
  for (const s of openSessions(engine)) await engine.set("session", s.id, { end: Math.max(s.start, at) });
  const fields: Record<string, unknown> = { task_id: options.taskId, start: at, end: null, kind: options.kind };
  if (typeof options.planned === "number" && Number.isFinite(options.planned) && options.planned > 0) fields.planned = options.planned;
  return engine.create("session", fields);
}

/** Stops a live open session at `at` (never before its start). */
export async function stopSession(engine: RecordEngine, id: string, at?: number): Promise<void> {
  const record = engine.get("session", id);
  if (!record || !isLive(record)) return;
  const s = toSession(record);
  if (s.end !== null) return;
  await engine.set("session", id, { end: Math.max(s.start, at ?? engine.now()) });
}

export async function setSessionKind(engine: RecordEngine, id: string, kind: SessionKind): Promise<void> {
  await engine.set("session", id, { kind });
}

export function sessionsOf(engine: RecordEngine, taskId: string): SessionView[] {
  return readSessions(engine).filter((s) => s.taskId === taskId);
}

export function openSessions(engine: RecordEngine): SessionView[] {
  return readSessions(engine).filter((s) => s.end === null);
}

/** The last open session that is not a break, or null. */
export function runningSession(engine: RecordEngine): SessionView | null {
  const open = openSessions(engine).filter((s) => s.kind !== "break");
  return open[open.length - 1] ?? null;
}

/** Focused minutes between two instants: non-break sessions, open ones reaching to now. */
export function focusedMinutes(sessions: readonly SessionView[], from: number, to: number, now: number): number {
  const list: Interval[] = sessions.filter((s) => s.kind !== "break").map((s) => [s.start, s.end ?? now]);
  return unionMinutes(list, from, to);
}
