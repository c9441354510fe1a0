// Everything the game rules read, gathered from the engine once per version
// of the record types involved: tasks, projects, work intervals, sessions,
// older completion records and routines.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";
import { zonedInstant } from "../../../lib/dates/zones";
import {
  blockStart,
  syntheticBlock,
  syntheticBlockId,
  toBlock,
  cached,
  isOccurrence,
  projectTables,
  routineTables,
  slotOf,
  toTask,
  versionsOf,
  type Routine,
  type Task,
} from "../../tasks";
import { mergeIntervals, type Interval } from "./intervals";
import { addMinutesByDay } from "./zoneDays";
import { readSessions, type SessionView } from "./records";

export interface WorkInterval {
  id: string;
  taskId: string;
  start: number;
  end: number;
}

/** Work intervals of one task, merged and sorted once, with the sums the rules ask of them. */
export class IntervalSet {
  private merged: [number, number][] | null = null;
  constructor(private readonly list: Interval[]) {}

  add(interval: Interval): void {
    this.list.push(interval);
    this.merged = null;
  }

  /** A new set holding these intervals and one more; this one stays as it is. */
  with(interval: Interval): IntervalSet {
    return new IntervalSet([...this.list, interval]);
  }

  /** Minutes covered within [from, to). */
  minutes(from: number, to: number): number {
    this.merged ??= mergeIntervals(this.list);
    let total = 0;
    for (const [s, e] of this.merged) {
      if (s >= to) break;
      const a = s > from ? s : from;
      const b = e < to ? e : to;
      if (b > a) total += b - a;
    }
    return total / 60000;
  }

  get size(): number {
    return this.list.length;
  }

  /** Whether it holds exactly these intervals (the same objects, in order). */
  holds(list: readonly Interval[]): boolean {
    if (this.list.length !== list.length) return false;
    for (let i = 0; i < list.length; i++) if (this.list[i] !== list[i]) return false;
    return true;
  }

  /** The intervals merged, by start. */
  intervals(): readonly (readonly [number, number])[] {
    this.merged ??= mergeIntervals(this.list);
    return this.merged;
  }

  /** Minutes falling on the dates from `from` up to (not including) `to`, in the zone. */
  minutesByDay(zone: string | null, from: string, to: string): number {
    this.merged ??= mergeIntervals(this.list);
    const days = new Map<string, number>();
    // Zones sit within 14 hours of UTC: anything two days outside can't touch the dates.
    const low = Date.parse(from + "T00:00:00Z") - 2 * 86400000;
    const high = Date.parse(to + "T00:00:00Z") + 2 * 86400000;
    for (const [s, e] of this.merged) if (e > low && s < high) addMinutesByDay(days, s, e, zone);
    let total = 0;
    for (const [date, minutes] of days) if (date >= from && date < to) total += minutes;
    return total;
  }
}

/**
 * What the game rules read of the records: the game data below, or the
 * ledger's own view that follows the records change by change.
 */
export interface GameRecords {
  tasks: TaskLookup;
  live: ReadonlyMap<string, Task>;
  /** Live tasks by their live parent's id. */
  children: { get(parentId: string): readonly Task[] | undefined };
  projects: ReadonlySet<string>;
  archived: ReadonlySet<string>;
  sessions: readonly SessionView[];
  sessionsByTask: ReadonlyMap<string, readonly SessionView[]>;
  /** Closed non-break sessions by task; open ones are in `openSessions`. */
  workedSessions: ReadonlyMap<string, IntervalSet>;
  openSessions: readonly SessionView[];
  /** Blocks of each live task (without routine slots), with its own slot when it has a due time and no block. */
  blocksByTask: { get(taskId: string): IntervalSet | undefined };
  slots: ReadonlyMap<string, WorkInterval>;
  blocksSince: number;
  routines: ReadonlyMap<string, Routine>;
  /** Changes with projects and routines: what a task's occurrence reads besides the task. */
  contextStamp: string;
}

export interface GameData extends GameRecords {
  live: Map<string, Task>;
  children: Map<string, Task[]>;
  projects: Set<string>;
  archived: Set<string>;
  sessions: SessionView[];
  sessionsByTask: Map<string, SessionView[]>;
  workedSessions: Map<string, IntervalSet>;
  openSessions: SessionView[];
  blocksByTask: Map<string, IntervalSet>;
  slots: Map<string, WorkInterval>;
  completions: EngineRecord[];
  routines: Map<string, Routine>;
  /** Changes with blocks and sessions: what worked minutes read besides the occurrences. */
  workStamp: string;
}

function push<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

const blockIntervals = new WeakMap<EngineRecord, Interval | null>();

/** A block record's interval, or null when it is no block. */
export function intervalOf(record: EngineRecord): Interval | null {
  let hit = blockIntervals.get(record);
  if (hit === undefined) {
    const b = toBlock(record);
    hit = b ? [blockStart(b, null), blockStart(b, null) + b.duration * 60000] : null;
    blockIntervals.set(record, hit);
  }
  return hit;
}

interface BlockRecords {
  byTask: Map<string, IntervalSet>;
  liveIds: Set<string>;
  since: number;
}

const lastBlockSets = new WeakMap<RecordEngine, Map<string, IntervalSet>>();

// Block records change far less often than tasks: read them once per block
// version, and keep each task's set (with its merged intervals) until then.
// A task whose blocks did not change keeps its set from the last reading, so
// one new block re-merges one task's intervals, not every task's.
function blockRecords(engine: RecordEngine): BlockRecords {
  return cached(engine, "game:blocks", versionsOf(engine, "block"), () => {
    const lists = new Map<string, Interval[]>();
    const liveIds = new Set<string>();
    let since = Infinity;
    for (const r of engine.all("block")) {
      const c = r.fields.created_at;
      if (typeof c === "number" && c > 0 && c < since) since = c;
      if (!isLive(r)) continue;
      liveIds.add(r.id);
      const iv = intervalOf(r);
      const taskId = r.fields.task_id;
      if (!iv || typeof taskId !== "string") continue;
      const list = lists.get(taskId);
      if (list) list.push(iv);
      else lists.set(taskId, [iv]);
    }
    const last = lastBlockSets.get(engine);
    const byTask = new Map<string, IntervalSet>();
    for (const [taskId, list] of lists) {
      const kept = last?.get(taskId);
      byTask.set(taskId, kept && kept.holds(list) ? kept : new IntervalSet(list));
    }
    lastBlockSets.set(engine, byTask);
    return { byTask, liveIds, since };
  });
}

// A timed task without a stored block works in its own slot: its set is the
// stored blocks' plus that slot, kept per task view while those blocks stay.
const withSlot = new WeakMap<Task, { base: IntervalSet | undefined; set: IntervalSet | undefined }>();

/** The task's blocks with its own slot added, when it has a due time (the caller checks it has no stored block). */
export function blocksWithSlot(task: Task, base: IntervalSet | undefined): IntervalSet | undefined {
  const hit = withSlot.get(task);
  if (hit && hit.base === base) return hit.set;
  const b = syntheticBlock(task);
  const slot: Interval | null = b ? [blockStart(b, null), blockStart(b, null) + b.duration * 60000] : null;
  const set = slot ? (base ? base.with(slot) : new IntervalSet([slot])) : base;
  withSlot.set(task, { base, set });
  return set;
}

/** Tasks by id, live or in the trash. */
export interface TaskLookup {
  get(id: string): Task | undefined;
}

interface TaskRecords {
  tasks: TaskLookup;
  live: Map<string, Task>;
}

// The ledger needs no list order, so it reads the views without sorting
// them; trashed tasks sit in their own small map behind the live one.
function taskRecords(engine: RecordEngine): TaskRecords {
  return cached(engine, "game:tasks", versionsOf(engine, "task"), () => {
    const live = new Map<string, Task>();
    const trashed = new Map<string, Task>();
    for (const record of engine.all("task")) {
      const view = toTask(record);
      (isLive(record) ? live : trashed).set(view.id, view);
    }
    return { tasks: { get: (id) => live.get(id) ?? trashed.get(id) }, live };
  });
}

export interface SessionRecords {
  sessions: SessionView[];
  byTask: Map<string, SessionView[]>;
  worked: Map<string, IntervalSet>;
  open: SessionView[];
}

export function sessionRecords(engine: RecordEngine): SessionRecords {
  return cached(engine, "game:sessions", versionsOf(engine, "session"), () => {
    const sessions = readSessions(engine);
    const byTask = new Map<string, SessionView[]>();
    const worked = new Map<string, IntervalSet>();
    const open: SessionView[] = [];
    for (const s of sessions) {
      if (s.taskId === null) continue;
      push(byTask, s.taskId, s);
      if (s.kind === "break") continue;
      if (s.end === null) open.push(s);
      else {
        let set = worked.get(s.taskId);
        if (!set) worked.set(s.taskId, (set = new IntervalSet([])));
        set.add([s.start, s.end]);
      }
    }
    return { sessions, byTask, worked, open };
  });
}

/** The slot of a live task that is a done routine occurrence, when its routine and time are known. */
export function doneSlot(t: Task, routines: ReadonlyMap<string, Routine>): WorkInterval | null {
  if (!t.done || !isOccurrence(t) || t.due === null) return null;
  const routine = routines.get(t.routineId as string);
  const slot = routine ? slotOf(t, routine) : null;
  if (!slot) return null;
  const start = zonedInstant(t.due, slot.time, slot.zone);
  return { id: `slot-${t.id}`, taskId: t.id, start, end: start + slot.duration * 60000 };
}

export function buildGameData(engine: RecordEngine): GameData {
  const { tasks, live } = taskRecords(engine);
  const children = new Map<string, Task[]>();
  for (const t of live.values()) if (t.parentId !== null && live.has(t.parentId)) push(children, t.parentId, t);

  const projectViews = projectTables(engine);
  const projects = new Set(projectViews.live.map((p) => p.id));
  const archived = new Set(projectViews.archivedIds);

  const sessionViews = sessionRecords(engine);
  const routines = routineTables(engine).byId;
  const records = blockRecords(engine);
  const withSlots = new Map<string, IntervalSet>();
  for (const t of live.values()) {
    if (t.dueTime === null || records.liveIds.has(syntheticBlockId(t.id))) continue;
    const set = blocksWithSlot(t, records.byTask.get(t.id));
    if (set) withSlots.set(t.id, set);
  }
  let allLive = true;
  for (const taskId of records.byTask.keys()) if (!live.has(taskId)) allLive = false;
  // Usually every block's task is live and none works in its own slot: the block sets serve as they are.
  let blocksByTask = records.byTask;
  if (!allLive || withSlots.size > 0) {
    blocksByTask = new Map();
    for (const [taskId, set] of records.byTask) if (live.has(taskId)) blocksByTask.set(taskId, set);
    for (const [taskId, set] of withSlots) blocksByTask.set(taskId, set);
  }
  const slots = new Map<string, WorkInterval>();
  for (const t of live.values()) {
    const slot = doneSlot(t, routines);
    if (slot) slots.set(t.id, slot);
  }
  const completions = engine.all("completion").filter(isLive);
  return {
    tasks,
    live,
    children,
    projects,
    archived,
    sessions: sessionViews.sessions,
    sessionsByTask: sessionViews.byTask,
    workedSessions: sessionViews.worked,
    openSessions: sessionViews.open,
    blocksByTask,
    slots,
    blocksSince: records.since,
    completions,
    routines,
    contextStamp: versionsOf(engine, "project", "routine"),
    workStamp: versionsOf(engine, "block", "session"),
  };
}

/** The engine's game data, rebuilt when a record type it reads changed. */
export function gameData(engine: RecordEngine): GameData {
  const key = versionsOf(engine, "task", "project", "session", "block", "completion", "routine");
  return cached(engine, "game:data", key, () => buildGameData(engine));
}


/** Time spent on a task: the union of its blocks (not routine slots) up to now, in minutes. */
export function spentMinutes(task: { id: string } | string, data: GameRecords, now: number): number {
  const id = typeof task === "string" ? task : task.id;
  return data.blocksByTask.get(id)?.minutes(-Infinity, now) ?? 0;
}
