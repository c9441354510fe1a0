// The records the game reads, held as indexes that follow the engine change
// by change: one more completion updates that task's entries instead of
// reading every task, block and session again. Projects and routines are
// read once; a change to them builds a new index.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";
import { projectTables, routineTables, syntheticBlockId, toTask, versionsOf, type Routine, type Task } from "../../tasks";
import { taskCountsForXp } from "./awards";
import { blocksWithSlot, doneSlot, intervalOf, IntervalSet, sessionRecords, type GameRecords, type TaskLookup, type WorkInterval } from "./gameData";
import type { Interval } from "./intervals";
import { suppliesQuests } from "./quests";
import type { SessionView } from "./records";
import type { AdhdSettings } from "./settings";

const SYNTHETIC_PREFIX = syntheticBlockId("");

interface BlockEntry {
  taskId: string | null;
  interval: Interval | null;
  live: boolean;
  createdAt: number | null;
}

function blockEntry(record: EngineRecord): BlockEntry {
  const c = record.fields.created_at;
  const taskId = record.fields.task_id;
  return {
    taskId: typeof taskId === "string" ? taskId : null,
    interval: intervalOf(record),
    live: isLive(record),
    createdAt: typeof c === "number" && c > 0 ? c : null,
  };
}

function addTo<K, V>(map: Map<K, Set<V>>, key: K, value: V): void {
  const set = map.get(key);
  if (set) set.add(value);
  else map.set(key, new Set([value]));
}

function removeFrom<K, V>(map: Map<K, Set<V>>, key: K, value: V): void {
  const set = map.get(key);
  if (!set) return;
  set.delete(value);
  if (set.size === 0) map.delete(key);
}

export class TrackedRecords implements GameRecords {
  readonly live = new Map<string, Task>();
  private readonly trashed = new Map<string, Task>();
  readonly tasks: TaskLookup = { get: (id) => this.live.get(id) ?? this.trashed.get(id) };
  /** Live tasks by parent id, the parent live or not. */
  private readonly liveKids = new Map<string, Set<string>>();
  /** Every task id by parent id, live or not: the tasks whose key may follow an ancestor's. */
  private readonly allKids = new Map<string, Set<string>>();
  private readonly childLists = new Map<string, readonly Task[] | undefined>();
  readonly children = { get: (parentId: string): readonly Task[] | undefined => this.childrenOf(parentId) };

  readonly projects: ReadonlySet<string>;
  readonly archived: ReadonlySet<string>;
  readonly routines: ReadonlyMap<string, Routine>;
  readonly contextStamp: string;

  sessions: readonly SessionView[] = [];
  sessionsByTask: ReadonlyMap<string, readonly SessionView[]> = new Map();
  workedSessions: ReadonlyMap<string, IntervalSet> = new Map();
  openSessions: readonly SessionView[] = [];
  private sessionById = new Map<string, SessionView>();
  /** Tasks of focus and `five` sessions: whether they earn decides whether that time is focus. */
  focusTaskIds: ReadonlySet<string> = new Set();
  /** The latest instant a focus or `five` session reaches (infinite while one runs): past it, now no longer changes focus. */
  focusHorizon = -Infinity;

  readonly slots = new Map<string, WorkInterval>();
  blocksSince = Infinity;
  private readonly blocks = new Map<string, BlockEntry>();
  /** Intervals of the live blocks, by task. */
  private readonly blockLists = new Map<string, Map<string, Interval>>();
  private readonly blockSets = new Map<string, IntervalSet | undefined>();
  readonly blocksByTask = { get: (taskId: string): IntervalSet | undefined => this.blockSet(taskId) };

  /** Live legacy completion records by id. */
  readonly completions = new Map<string, EngineRecord>();
  /** Live tasks that add to today's open supply. */
  readonly openTasks = new Map<string, Task>();
  /** Live tasks set as a boss, by week. */
  private readonly bossWeeks = new Map<string, Set<string>>();

  constructor(
    engine: RecordEngine,
    private readonly settings: AdhdSettings,
  ) {
    const projectViews = projectTables(engine);
    this.projects = new Set(projectViews.live.map((p) => p.id));
    this.archived = new Set(projectViews.archivedIds);
    this.routines = routineTables(engine).byId;
    this.contextStamp = versionsOf(engine, "project", "routine");
    for (const record of engine.all("task")) this.applyTask(record.id, record);
    for (const record of engine.all("block")) {
      const entry = blockEntry(record);
      if (entry.createdAt !== null && entry.createdAt < this.blocksSince) this.blocksSince = entry.createdAt;
      this.applyBlock(record.id, record);
    }
    for (const record of engine.all("completion")) this.applyCompletion(record.id, record);
    this.readSessions(engine, null);
  }

  /** Takes in a task record as it is now (undefined: deleted forever); returns its view before and after, and whether each was live. */
  applyTask(id: string, record: EngineRecord | undefined): { before: Task | undefined; after: Task | undefined; wasLive: boolean; isLive: boolean } {
    const before = this.live.get(id) ?? this.trashed.get(id);
    const wasLive = this.live.has(id);
    if (before) {
      this.live.delete(id);
      this.trashed.delete(id);
      if (before.parentId !== null) {
        removeFrom(this.allKids, before.parentId, id);
        if (wasLive) removeFrom(this.liveKids, before.parentId, id);
        this.childLists.delete(before.parentId);
      }
      if (before.bossWeek !== null) removeFrom(this.bossWeeks, before.bossWeek, id);
      this.openTasks.delete(id);
      this.slots.delete(id);
    }
    const after = record ? toTask(record) : undefined;
    const live = record !== undefined && isLive(record);
    if (after) {
      (live ? this.live : this.trashed).set(id, after);
      if (after.parentId !== null) {
        addTo(this.allKids, after.parentId, id);
        if (live) addTo(this.liveKids, after.parentId, id);
        this.childLists.delete(after.parentId);
      }
      if (live) {
        if (after.bossWeek !== null) addTo(this.bossWeeks, after.bossWeek, id);
        if (suppliesQuests(after, this, this.settings)) this.openTasks.set(id, after);
        const slot = doneSlot(after, this.routines);
        if (slot) this.slots.set(id, slot);
      }
    }
    this.childLists.delete(id);
    this.blockSets.delete(id);
    return { before, after, wasLive, isLive: live };
  }

  /**
   * Takes in a block record as it is now; returns the tasks whose work it
   * changed, or null when it moved the first block ever made (every
   * completion's Length may follow).
   */
  applyBlock(id: string, record: EngineRecord | undefined): string[] | null {
    const before = this.blocks.get(id);
    const after = record ? blockEntry(record) : undefined;
    if (after) this.blocks.set(id, after);
    else this.blocks.delete(id);
    const created = after?.createdAt ?? null;
    if (created !== null && created < this.blocksSince) return null;
    if (before?.createdAt != null && before.createdAt === this.blocksSince && created !== before.createdAt) return null;
    const tasks: string[] = [];
    if (before?.live && before.taskId !== null && before.interval) {
      this.blockLists.get(before.taskId)?.delete(id);
      tasks.push(before.taskId);
    }
    if (after?.live && after.taskId !== null && after.interval) {
      let list = this.blockLists.get(after.taskId);
      if (!list) this.blockLists.set(after.taskId, (list = new Map()));
      list.set(id, after.interval);
      tasks.push(after.taskId);
    }
    // A task's own block, live or not, decides whether its due time counts as a slot.
    if (id.startsWith(SYNTHETIC_PREFIX)) tasks.push(id.slice(SYNTHETIC_PREFIX.length));
    for (const t of tasks) this.blockSets.delete(t);
    return tasks;
  }

  applyCompletion(id: string, record: EngineRecord | undefined): void {
    if (record && isLive(record)) this.completions.set(id, record);
    else this.completions.delete(id);
  }

  /**
   * Reads the sessions again; returns the tasks of the sessions that changed
   * (all of them when `changed` is null).
   */
  readSessions(engine: RecordEngine, changed: ReadonlySet<string> | null): Set<string> {
    const read = sessionRecords(engine);
    const byId = new Map<string, SessionView>();
    const focusTasks = new Set<string>();
    let horizon = -Infinity;
    for (const s of read.sessions) {
      byId.set(s.id, s);
      if (s.kind !== "focus" && s.kind !== "five") continue;
      if (s.taskId !== null) focusTasks.add(s.taskId);
      horizon = Math.max(horizon, s.start, s.end ?? Infinity);
    }
    const tasks = new Set<string>();
    for (const [id, s] of changed ? [...changed].map((id) => [id, byId.get(id)] as const) : byId) {
      const old = this.sessionById.get(id);
      if (old?.taskId) tasks.add(old.taskId);
      if (s?.taskId) tasks.add(s.taskId);
    }
    this.sessions = read.sessions;
    this.sessionsByTask = read.byTask;
    this.workedSessions = read.worked;
    this.openSessions = read.open;
    this.sessionById = byId;
    this.focusTaskIds = focusTasks;
    this.focusHorizon = horizon;
    return tasks;
  }

  /** Ids of the tasks under this one, at any depth, live or not. */
  descendants(id: string): string[] {
    const out: string[] = [];
    const seen = new Set<string>([id]);
    const stack = [id];
    while (stack.length > 0) {
      for (const kid of this.allKids.get(stack.pop()!) ?? []) {
        if (seen.has(kid)) continue;
        seen.add(kid);
        out.push(kid);
        stack.push(kid);
      }
    }
    return out;
  }

  /** Whether time spent on a task's sessions counts as focus: a missing task's does, else an earning one's. */
  sessionsCount(task: Task | undefined): boolean {
    return !task || taskCountsForXp(task, this, this.settings);
  }

  /** The live tasks set as the boss of the week. */
  bossesOf(week: string): Task[] {
    const out: Task[] = [];
    for (const id of this.bossWeeks.get(week) ?? []) {
      const t = this.live.get(id);
      if (t) out.push(t);
    }
    return out;
  }

  private childrenOf(parentId: string): readonly Task[] | undefined {
    if (this.childLists.has(parentId)) return this.childLists.get(parentId);
    let list: Task[] | undefined;
    if (this.live.has(parentId)) {
      for (const id of this.liveKids.get(parentId) ?? []) (list ??= []).push(this.live.get(id)!);
    }
    this.childLists.set(parentId, list);
    return list;
  }

  private blockSet(taskId: string): IntervalSet | undefined {
    if (this.blockSets.has(taskId)) return this.blockSets.get(taskId);
    const task = this.live.get(taskId);
    let set: IntervalSet | undefined;
    if (task) {
      const list = this.blockLists.get(taskId);
      set = list && list.size > 0 ? new IntervalSet([...list.values()]) : undefined;
      if (task.dueTime !== null && !this.blocks.get(syntheticBlockId(taskId))?.live) set = blocksWithSlot(task, set);
    }
    this.blockSets.set(taskId, set);
    return set;
  }
}
