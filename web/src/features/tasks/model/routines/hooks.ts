// The record engine's write hooks for routines. They see the state before
// each write, and their follow-ups are applied first, so materialising always
// carries older stamps than the edit that caused it.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import { isOccurrenceFields, toTask } from "../records/task";
import { materializeWrites } from "./materialize";
import { isOwnField, liveRoutine, occurrenceIndex, occurrenceTarget, storedOccurrence } from "./occurrence";
import { isSeriesField, ownCell, sameAsSeries, SERIES_FIELDS, seriesValue, type Routine } from "./routine";

type Fields = { readonly [field: string]: unknown };

const startsOcc = (v: unknown): v is string => typeof v === "string" && v.startsWith("occ-");

/** Stores the occurrence a write touches: the occurrence itself, a subtask under it, or its block or session. */
export function materializeOnWrite(engine: RecordEngine, type: string, id: string, fields: Fields): RecordWrite[] | undefined {
  let target: string | null = null;
  let self = false;
  if (type === "task" && id.startsWith("occ-") && !("routine_id" in fields)) {
    target = id;
    self = true;
  } else if (type === "task" && startsOcc(fields.parent_id)) {
    target = fields.parent_id;
  } else if ((type === "block" || type === "session") && startsOcc(fields.task_id)) {
    target = fields.task_id;
  }
  if (target === null) return undefined;
  const keys = Object.keys(fields);
  if (self && keys.length > 0 && keys.every((k) => k === "deleted_at")) return undefined;
  const existing = engine.get("task", target);
  if (existing && isLive(existing)) return undefined;
  const found = occurrenceTarget(engine, target);
  if (!found) return undefined;
  if (storedOccurrence(occurrenceIndex(engine), found.routine.id, found.date)) return undefined;
  return materializeWrites(engine, found.routine, found.date, { checklist: !(self && fields.skipped === true) });
}

function routineOfOccurrence(engine: RecordEngine, id: string): Routine | undefined {
  const record = engine.get("task", id);
  if (record && isOccurrenceFields(record.fields)) return liveRoutine(engine, record.fields.routine_id as string);
  const found = occurrenceTarget(engine, id);
  return found && found.routine.live ? found.routine : undefined;
}

/** An edit of a series field on an occurrence sets its own flag: true unless it equals the series again. */
export function markOwnOnWrite(engine: RecordEngine, type: string, id: string, fields: Fields): RecordWrite[] | undefined {
  if (type !== "task" || "routine_id" in fields) return undefined;
  const keys = Object.keys(fields);
  const touched = keys.filter(isSeriesField);
  if (touched.length === 0 || keys.some((k) => k.startsWith("own_"))) return undefined;
  const routine = routineOfOccurrence(engine, id);
  if (!routine) return undefined;
  const flags: Record<string, unknown> = {};
  for (const f of touched) flags[ownCell(f)] = !sameAsSeries(routine, f, fields[f]);
  return [{ type: "task", id, fields: flags }];
}

/** Completing an occurrence freezes the series values it still follows. */
export function recordSeriesOnDone(engine: RecordEngine, type: string, id: string, fields: Fields): RecordWrite[] | undefined {
  if (type !== "task" || fields.done !== true) return undefined;
  const record = engine.get("task", id);
  if (!record || !isLive(record) || !isOccurrenceFields(record.fields)) return undefined;
  const task = toTask(record);
  if (task.done) return undefined;
  const routine = liveRoutine(engine, task.routineId as string);
  if (!routine) return undefined;
  const out: Record<string, unknown> = {};
  for (const f of SERIES_FIELDS) {
    if (f in fields || isOwnField(task, f, routine) || sameAsSeries(routine, f, record.fields[f])) continue;
    out[f] = seriesValue(routine, f);
    out[ownCell(f)] = false;
  }
  return Object.keys(out).length > 0 ? [{ type: "task", id, fields: out }] : undefined;
}

/** Adds the three hooks to an engine, in this order; returns their removal. Adding them twice has no effect. */
export function registerRoutineHooks(engine: RecordEngine): () => void {
  const removals = [materializeOnWrite, markOwnOnWrite, recordSeriesOnDone].map((hook) => engine.addWriteHook(hook));
  return () => {
    for (const remove of removals) remove();
  };
}
