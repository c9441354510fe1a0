// Sprint records: the checked view of one, the lists the board reads, and
// points. Shared sprints (board `all`) cover every project at once; sprints
// of one board come from before sprints were shared.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../../core/data/record";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { cached, effortPoints, versionsOf, type Effort } from "../../../tasks";

export const SPRINT_TYPE = "sprint";
export const SHARED_BOARD = "all";
export const SHARED_PREFIX = "sprint-all-";
const EPOCH_DAY = "1970-01-01";

export interface CarryEntry {
  /** The record field holding the entry. */
  field: string;
  taskId: string;
  projectId: string | null;
  points: number;
  /** The sprint it went to, or null for the backlog. */
  to: string | null;
}

export interface Sprint {
  id: string;
  boardId: string;
  shared: boolean;
  name: string;
  start: string;
  end: string;
  goal: string;
  closedAt: number | null;
  completedOn: string | null;
  plannedEnd: string | null;
  mergedInto: string | null;
  /** Carry entries with a task id, by task id. */
  carried: CarryEntry[];
  live: boolean;
}

const text = (v: unknown): string | null => (typeof v === "string" ? v : null);
const date = (v: unknown): string | null => (isCalendarDate(v) ? v : null);
const finite = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);

export function toSprint(record: EngineRecord): Sprint {
  const f = record.fields;
  const boardId = text(f.board_id) ?? (record.id.startsWith(SHARED_PREFIX) ? SHARED_BOARD : "inbox");
  const start = date(f.start) ?? date(f.end) ?? EPOCH_DAY;
  const storedEnd = date(f.end) ?? start;
  const carried: CarryEntry[] = [];
  for (const [field, value] of Object.entries(f)) {
    if (!field.startsWith("carry_") || typeof value !== "object" || value === null || Array.isArray(value)) continue;
    const entry = value as { [k: string]: unknown };
    const taskId = text(entry.task_id);
    if (taskId === null) continue;
    const points = finite(entry.points);
    carried.push({ field, taskId, projectId: text(entry.project_id), points: points !== null && points >= 0 ? points : 0, to: text(entry.to) });
  }
  carried.sort((a, b) => (a.taskId < b.taskId ? -1 : a.taskId > b.taskId ? 1 : 0));
  const name = text(f.name)?.trim() ?? "";
  return {
    id: record.id,
    boardId,
    shared: boardId === SHARED_BOARD,
    name: name === "" ? "Sprint" : name,
    start,
    end: storedEnd < start ? start : storedEnd,
    goal: text(f.goal) ?? "",
    closedAt: finite(f.closed_at),
    completedOn: date(f.completed_on),
    plannedEnd: date(f.planned_end),
    mergedInto: text(f.merged_into),
    carried,
    live: isLive(record),
  };
}

export const isOpen = (s: Sprint): boolean => s.closedAt === null;

/** Start date, then id. */
export function compareSprints(a: Sprint, b: Sprint): number {
  return a.start < b.start ? -1 : a.start > b.start ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/** Every live sprint record, sorted. */
export function liveSprints(engine: RecordEngine): Sprint[] {
  return cached(engine, "sprints", versionsOf(engine, SPRINT_TYPE), () =>
    engine
      .all(SPRINT_TYPE)
      .filter(isLive)
      .map(toSprint)
      .sort(compareSprints),
  );
}

/** Shared sprints that were not folded into another. */
export function sharedSprints(list: readonly Sprint[]): Sprint[] {
  return list.filter((s) => s.shared && s.mergedInto === null);
}

/** A board's sprints: the shared ones, and for a project or the Inbox its own open ones. */
export function sprintsOfBoard(list: readonly Sprint[], boardId: string): Sprint[] {
  return list.filter((s) => s.mergedInto === null && (s.shared || (boardId !== SHARED_BOARD && s.boardId === boardId && isOpen(s))));
}

export function activeSprint(list: readonly Sprint[], day: string): Sprint | null {
  return list.find((s) => isOpen(s) && s.start <= day && day <= s.end) ?? null;
}

export function nextSprint(list: readonly Sprint[], day: string): Sprint | null {
  return list.find((s) => isOpen(s) && s.start > day) ?? null;
}

/**
 * The fields of a new open shared sprint. Its id names its slot, so another
 * device may write the same record at the same time and then complete,
 * merge or delete it: an open, unmerged, live sprint is one without those
 * fields, so the new record leaves them out rather than writing nulls that
 * could win over that device's closing.
 */
export function newSharedSprintFields(fields: { name: string; start: string; end: string; goal: string; now: number }): Record<string, unknown> {
  return { board_id: SHARED_BOARD, name: fields.name, start: fields.start, end: fields.end, goal: fields.goal, created_at: fields.now };
}

/** The shared sprint ids a new record may take: the base, then "-2", "-3" … */
export function freeSprintId(start: string, taken: (id: string) => boolean): string {
  const base = SHARED_PREFIX + start;
  if (!taken(base)) return base;
  for (let n = 2; ; n++) if (!taken(`${base}-${n}`)) return `${base}-${n}`;
}

/** Whether any record (live, trashed or purged) holds the id. */
export function recordTaken(engine: RecordEngine, id: string): boolean {
  return engine.get(SPRINT_TYPE, id) !== undefined || engine.isPurged(SPRINT_TYPE, id);
}

export function taskPoints(effort: Effort | null): number {
  return effortPoints(effort);
}

/** "1 pt", "3 pts", "1.5 pts". */
export function pointsText(points: number): string {
  return `${points} ${points === 1 ? "pt" : "pts"}`;
}

/** "1 day", "3 tickets". */
export function counted(n: number, word: string): string {
  return `${n} ${n === 1 ? word : `${word}s`}`;
}
