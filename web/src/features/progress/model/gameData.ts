// Everything the game rules read, gathered from the engine once per version
// of the record types involved: tasks, projects, work intervals, sessions,
// older completion records and routines.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";
import { zonedInstant } from "../../../lib/dates/zones";
import {
  allBlocks,
  blockStart,
  cached,
  isOccurrence,
  projectTables,
  routineTables,
  slotOf,
  taskTables,
  versionsOf,
  type Routine,
  type Task,
} from "../../tasks";
import { readSessions, type SessionView } from "./records";

export interface WorkInterval {
  id: string;
  taskId: string;
  start: number;
  end: number;
}

export interface GameData {
  tasks: Map<string, Task>;
  live: Map<string, Task>;
  children: Map<string, Task[]>;
  projects: Set<string>;
  archived: Set<string>;
  sessions: SessionView[];
  sessionsByTask: Map<string, SessionView[]>;
  blocks: WorkInterval[];
  blocksByTask: Map<string, WorkInterval[]>;
  slots: Map<string, WorkInterval>;
  blocksSince: number;
  completions: EngineRecord[];
  routines: Map<string, Routine>;
}

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

function push<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

export function buildGameData(engine: RecordEngine): GameData {
  const tables = taskTables(engine);
  const tasks = new Map(tables.all.map((t) => [t.id, t]));
  const live = tables.liveById;
  const children = new Map<string, Task[]>();
  for (const t of live.values()) if (t.parentId !== null && live.has(t.parentId)) push(children, t.parentId, t);

  const projectViews = projectTables(engine);
  const projects = new Set(projectViews.live.map((p) => p.id));
  const archived = new Set(projectViews.archivedIds);

  const sessions = readSessions(engine);
  const sessionsByTask = new Map<string, SessionView[]>();
  for (const s of sessions) if (s.taskId !== null) push(sessionsByTask, s.taskId, s);

  const routines = routineTables(engine).byId;
  const blocks: WorkInterval[] = [];
  const blocksByTask = new Map<string, WorkInterval[]>();
  for (const b of allBlocks(engine, null)) {
    if (!live.has(b.taskId)) continue;
    const start = blockStart(b, null);
    const interval = { id: b.id, taskId: b.taskId, start, end: start + b.duration * 60000 };
    blocks.push(interval);
    push(blocksByTask, b.taskId, interval);
  }
  const slots = new Map<string, WorkInterval>();
  for (const t of live.values()) {
    if (!t.done || !isOccurrence(t) || t.due === null) continue;
    const routine = routines.get(t.routineId as string);
    const slot = routine ? slotOf(t, routine) : null;
    if (!slot) continue;
    const start = zonedInstant(t.due, slot.time, slot.zone);
    const interval = { id: `slot-${t.id}`, taskId: t.id, start, end: start + slot.duration * 60000 };
    slots.set(t.id, interval);
    blocks.push(interval);
  }
  blocks.sort((a, b) => a.start - b.start || byText(a.id, b.id));

  let blocksSince = Infinity;
  for (const r of engine.all("block")) {
    const c = r.fields.created_at;
    if (typeof c === "number" && c > 0 && c < blocksSince) blocksSince = c;
  }
  const completions = engine.all("completion").filter(isLive);
  return { tasks, live, children, projects, archived, sessions, sessionsByTask, blocks, blocksByTask, slots, blocksSince, completions, routines };
}

/** The engine's game data, rebuilt when a record type it reads changed. */
export function gameData(engine: RecordEngine): GameData {
  const key = versionsOf(engine, "task", "project", "session", "block", "completion", "routine");
  return cached(engine, "game:data", key, () => buildGameData(engine));
}
