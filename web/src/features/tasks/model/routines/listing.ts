// Listing occurrences for lists, boards, the calendar and statistics.
import type { RecordEngine } from "../../../../core/data/engine";
import { parseStamp } from "../../../../core/data/clock";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { zonedInstant } from "../../../../lib/dates/zones";
import { cached, versionsOf } from "../engineAccess";
import { countBefore, expandRule, firstInRange, firstOnOrAfter, nextAfterLast, searchHorizonDays } from "../recurrence/expand";
import { isOccurrence, type Task } from "../records/task";
import type { Block } from "../blocks/block";
import {
  activeRoutines,
  getRoutine,
  mergeOccurrence,
  occurrenceIndex,
  resolveStored,
  virtualOccurrence,
  type OccurrenceIndex,
} from "./occurrence";
import type { Routine } from "./routine";

const NO_STORED = new Map<string, Task>();

function storedOf(index: OccurrenceIndex, routine: Routine): Map<string, Task> {
  return index.get(routine.id) ?? NO_STORED;
}

const isOpen = (t: Task) => !t.done && !t.skipped;

/** The date an occurrence was closed: the local date of `done_at`, or of the `skipped` write. */
function closingDate(task: Task): string | null {
  if (task.done) {
    if (task.doneAt !== null) return localDateOf(task.doneAt);
    const stamp = task.clocks.done;
    return stamp ? localDateOf(parseStamp(stamp).wall) : null;
  }
  const stamp = task.clocks.skipped;
  return stamp ? localDateOf(parseStamp(stamp).wall) : null;
}

/** The current occurrence of a routine anchored on completion, or null. */
export function currentAfterCompletion(routine: Routine, index: OccurrenceIndex): Task | null {
  if (routine.paused) return null;
  let last: string | null = null;
  let after: string | null = null;
  let closed = 0;
  const open: Task[] = [];
  for (const t of storedOf(index, routine).values()) {
    if (isOpen(t)) {
      open.push(t);
      continue;
    }
    closed++;
    const c = closingDate(t);
    if (c !== null && (last === null || c > last)) last = c;
    if (after === null || (t.occurrence as string) > after) after = t.occurrence;
  }
  let earliest: Task | null = null;
  for (const t of open) {
    if (after !== null && (t.occurrence as string) <= after) continue;
    if (!earliest || (t.occurrence as string) < (earliest.occurrence as string)) earliest = t;
  }
  if (earliest) return mergeOccurrence(earliest, routine);
  const next = nextAfterLast(routine.rule, routine.startDate, { last, after, closed });
  return next === null ? null : virtualOccurrence(routine, next);
}

const collator = new Intl.Collator();

/** Items by due date, slot time (untimed last), routine title (locale order), routine id. */
export function compareOccurrenceItems(titles: (task: Task) => string): (a: Task, b: Task) => number {
  return (a, b) => {
    const ad = a.due ?? "";
    const bd = b.due ?? "";
    if (ad !== bd) return ad < bd ? -1 : 1;
    const at = a.slot?.time ?? null;
    const bt = b.slot?.time ?? null;
    if (at !== bt) {
      if (at === null) return 1;
      if (bt === null) return -1;
      return at < bt ? -1 : 1;
    }
    const ar = a.routineId ?? "";
    const br = b.routineId ?? "";
    if (ar === br) return 0;
    return collator.compare(titles(a), titles(b)) || (ar < br ? -1 : 1);
  };
}

function sortItems(items: Task[], routine: Routine): Task[] {
  return items.sort(compareOccurrenceItems(() => routine.title));
}

const inRange = (t: Task, from: string, to: string) => t.due !== null && t.due >= from && t.due <= to;

export interface OccurrenceOptions {
  /** Also list skipped occurrences. */
  skipped?: boolean;
}

/** The occurrences of one routine due in [from, to]. */
export function occurrences(routine: Routine, from: string, to: string, index: OccurrenceIndex, options: OccurrenceOptions = {}): Task[] {
  const stored = storedOf(index, routine);
  if (routine.anchor === "done") {
    const out: Task[] = [];
    for (const t of stored.values()) {
      if ((t.done || (options.skipped && t.skipped)) && inRange(t, from, to)) out.push(mergeOccurrence(t, routine));
    }
    const current = currentAfterCompletion(routine, index);
    if (current && inRange(current, from, to)) out.push(current);
    return sortItems(out, routine);
  }
  const items = new Map<string, Task>();
  if (!routine.paused) {
    for (const d of expandRule(routine.rule, routine.startDate, from, to)) {
      if (!stored.has(d)) items.set(d, virtualOccurrence(routine, d));
    }
  }
  for (const t of stored.values()) {
    if (!inRange(t, from, to)) continue;
    const show = t.done || (t.skipped ? options.skipped === true : !routine.paused);
    if (show) items.set(t.occurrence as string, mergeOccurrence(t, routine));
  }
  return sortItems([...items.values()], routine);
}

/** Occurrences left undone before today, latest first. */
export function missed(routine: Routine, today: string, index: OccurrenceIndex): Task[] {
  if (routine.paused) return [];
  if (routine.anchor === "done") {
    const current = currentAfterCompletion(routine, index);
    return current && current.due !== null && current.due < today ? [current] : [];
  }
  const stored = storedOf(index, routine);
  const out: Task[] = [];
  const yesterday = addDays(today, -1);
  if (yesterday >= routine.startDate) {
    for (const d of expandRule(routine.rule, routine.startDate, routine.startDate, yesterday)) {
      if (!stored.has(d)) out.push(virtualOccurrence(routine, d));
    }
  }
  for (const t of stored.values()) {
    if (isOpen(t) && t.due !== null && t.due < today) out.push(mergeOccurrence(t, routine));
  }
  return sortItems(out, routine).reverse();
}

/** Whether a date is one of the rule's dates, `count` included. */
function isRuleDate(routine: Routine, date: string): boolean {
  const { rule, startDate } = routine;
  if (firstOnOrAfter(rule, startDate, date) !== date) return false;
  return rule.count === undefined || countBefore(rule, startDate, date) < rule.count;
}

/**
 * The latest missed occurrence and how many are missed in all, without
 * building every missed occurrence: lists only show the latest.
 */
export function missedSummary(routine: Routine, today: string, index: OccurrenceIndex): { latest: Task | null; count: number } {
  if (routine.paused) return { latest: null, count: 0 };
  if (routine.anchor === "done") {
    const m = missed(routine, today, index);
    return { latest: m[0] ?? null, count: m.length };
  }
  const stored = storedOf(index, routine);
  const yesterday = addDays(today, -1);
  const candidates: Task[] = [];
  let count = 0;
  if (yesterday >= routine.startDate) {
    const { rule, startDate } = routine;
    const before = countBefore(rule, startDate, today);
    count = rule.count !== undefined ? Math.min(rule.count, before) : before;
    for (const d of stored.keys()) if (d >= startDate && d <= yesterday && isRuleDate(routine, d)) count--;
    // The latest rule date before today that nothing is stored for.
    for (let span = 62, from = addDays(yesterday, -span); ; span *= 4, from = addDays(yesterday, -span)) {
      const lower = from < startDate ? startDate : from;
      const dates = expandRule(rule, startDate, lower, yesterday);
      const free = dates.filter((d) => !stored.has(d));
      if (free.length > 0) {
        candidates.push(virtualOccurrence(routine, free[free.length - 1] as string));
        break;
      }
      if (lower === startDate || count <= 0) break;
    }
  }
  for (const t of stored.values()) {
    if (isOpen(t) && t.due !== null && t.due < today) {
      candidates.push(mergeOccurrence(t, routine));
      count++;
    }
  }
  const sorted = sortItems(candidates, routine);
  return { latest: sorted[sorted.length - 1] ?? null, count };
}

/** The first occurrence not yet done on or after a date, or null. */
export function nextOccurrence(routine: Routine, date: string, index: OccurrenceIndex): Task | null {
  if (routine.paused) return null;
  if (routine.anchor === "done") {
    const current = currentAfterCompletion(routine, index);
    return current && current.due !== null && current.due >= date ? current : null;
  }
  const windows = [62, 800, 4000];
  const horizon = searchHorizonDays(routine.rule);
  if (horizon > 4000) windows.push(horizon);
  for (const w of windows) {
    const found = firstOpen(routine, date, addDays(date, w), index);
    if (found) return found;
  }
  return null;
}

/**
 * The first occurrence not yet done in [from, to], as `occurrences` would
 * list it, without expanding the whole window: the open stored ones, and the
 * first rule date nothing is stored for.
 */
function firstOpen(routine: Routine, from: string, to: string, index: OccurrenceIndex): Task | null {
  const stored = storedOf(index, routine);
  const candidates: Task[] = [];
  for (const t of stored.values()) {
    if (!t.done && !t.skipped && inRange(t, from, to)) candidates.push(mergeOccurrence(t, routine));
  }
  const { rule, startDate } = routine;
  let d = firstInRange(rule, startDate, from, to);
  while (d !== null && stored.has(d)) d = d < to ? firstInRange(rule, startDate, addDays(d, 1), to) : null;
  if (d !== null) candidates.push(virtualOccurrence(routine, d));
  return candidates.length === 0 ? null : (sortItems(candidates, routine)[0] ?? null);
}

export interface RoutineTaskOptions {
  today: string;
  /** List every open occurrence up to this date (from today). */
  through?: string;
  /** false leaves missed occurrences out. */
  overdue?: boolean;
  /** One current occurrence per routine: the latest missed, else the next. */
  current?: boolean;
}

/** The occurrences lists show, routine by routine (title, then id). */
export function routineTasks(engine: RecordEngine, options: RoutineTaskOptions): Task[] {
  // One cache slot per set of options: the lists and the sidebar's counts ask with different ones.
  const slot = `routineTasks|${options.through !== undefined}|${options.overdue}|${options.current}`;
  const key = `${versionsOf(engine, "task", "routine", "project")}|${options.today}|${options.through ?? ""}`;
  return cached(engine, slot, key, () => {
    const index = occurrenceIndex(engine);
    const { today } = options;
    const out: Task[] = [];
    for (const routine of activeRoutines(engine)) {
      const added: Task[] = [];
      if (options.overdue !== false) {
        const m = missedSummary(routine, today, index);
        if (m.latest) added.push({ ...m.latest, missedEarlier: m.count - 1 });
      }
      const through = options.through ?? today;
      if ((options.through !== undefined || !options.current) && through >= today) {
        for (const t of occurrences(routine, today, through, index)) if (!t.done) added.push(t);
      }
      if (options.current && added.length === 0) {
        const next = nextOccurrence(routine, today, index);
        if (next) added.push(next);
      }
      out.push(...added);
    }
    return out;
  });
}

/** Tasks that are not open occurrences, followed by the routines' occurrences. */
export function withRoutines(engine: RecordEngine, tasks: readonly Task[], options: RoutineTaskOptions): Task[] {
  const plain = tasks.filter((t) => !isOccurrence(t) || t.done).map((t) => resolveStored(engine, t));
  return [...plain, ...routineTasks(engine, options)];
}

/** A board's tasks: one current and the latest done occurrence per routine, the other occurrences hidden with their subtasks. */
export function boardTasks(engine: RecordEngine, tasks: readonly Task[], today: string): Task[] {
  const current = routineTasks(engine, { today, current: true, overdue: true });
  const currentIds = new Set(current.map((t) => t.id));
  const latestDone = new Map<string, Task>();
  for (const t of tasks) {
    if (!isOccurrence(t) || !t.done) continue;
    const held = latestDone.get(t.routineId as string);
    if (!held || laterDone(t, held)) latestDone.set(t.routineId as string, t);
  }
  const keep = new Set([...latestDone.values()].map((t) => t.id));
  const hidden = new Set<string>();
  for (const t of tasks) if (isOccurrence(t) && !keep.has(t.id) && !currentIds.has(t.id)) hidden.add(t.id);
  // Hide every descendant of a hidden occurrence (with none hidden, no walk is needed).
  const byId = hidden.size > 0 ? new Map(tasks.map((t) => [t.id, t])) : undefined;
  const isHidden = (t: Task): boolean => {
    if (!byId) return false;
    const seen = new Set<string>();
    for (let p: Task | undefined = t; p && !seen.has(p.id); p = p.parentId ? byId.get(p.parentId) : undefined) {
      if (hidden.has(p.id)) return true;
      seen.add(p.id);
    }
    return false;
  };
  const remaining = tasks.filter((t) => !currentIds.has(t.id) && !isHidden(t)).map((t) => resolveStored(engine, t));
  return [...remaining, ...current];
}

function laterDone(a: Task, b: Task): boolean {
  const ad = a.doneAt ?? -Infinity;
  const bd = b.doneAt ?? -Infinity;
  if (ad !== bd) return ad > bd;
  if (a.due !== b.due) return (a.due ?? "") > (b.due ?? "");
  return a.id > b.id;
}

/** The occurrences of the active routines from `from` to the day before `to`. */
export function calendarOccurrences(engine: RecordEngine, from: string, to: string): Task[] {
  const index = occurrenceIndex(engine);
  const last = addDays(to, -1);
  const out: Task[] = [];
  for (const routine of activeRoutines(engine)) out.push(...occurrences(routine, from, last, index));
  return out.sort(compareOccurrenceItems((t) => titleOfRoutine(engine, t)));
}

function titleOfRoutine(engine: RecordEngine, task: Task): string {
  return (task.routineId && getRoutine(engine, task.routineId)?.title) || "";
}

/** The [start, end] instants of an occurrence's slot, or null. */
export function slotSpan(task: Task, viewerZone: string | null): [number, number] | null {
  if (!task.slot || task.due === null) return null;
  const start = zonedInstant(task.due, task.slot.time, task.slot.zone ?? viewerZone);
  return [start, start + task.slot.duration * 60000];
}

/**
 * Non-occurrence tasks plus the occurrences due in [from, to), and those from
 * the week before whose slot runs into `from`'s day (a late slot past midnight).
 */
export function withCalendarOccurrences(
  engine: RecordEngine,
  tasks: readonly Task[],
  from: string,
  to: string,
  viewerZone: string | null,
): Task[] {
  const dayStart = zonedInstant(from, "00:00", viewerZone);
  const early = calendarOccurrences(engine, addDays(from, -8), to).filter((t) => {
    if (t.due !== null && t.due >= from) return true;
    const span = slotSpan(t, viewerZone);
    return span !== null && span[1] > dayStart;
  });
  return [...tasks.filter((t) => !isOccurrence(t)), ...early];
}

/** The synthetic block of an occurrence's slot, or null. */
export function slotBlock(task: Task): Block | null {
  if (!task.slot || task.due === null) return null;
  return {
    id: `slot-${task.id}`,
    taskId: task.id,
    date: task.due,
    time: task.slot.time,
    duration: task.slot.duration,
    tz: task.slot.zone,
    calendarId: null,
    synthetic: false,
    slot: true,
    record: null,
  };
}

export function slotBlocks(tasks: readonly Task[]): Block[] {
  return tasks.map(slotBlock).filter((b): b is Block => b !== null);
}

export type OccurrenceState = "done" | "skipped" | "missed" | "open";

export interface RoutineStats {
  done: number;
  missed: number;
  dots: { date: string; state: OccurrenceState }[];
}

const STATS_DAYS = 30;
const STATS_DOTS = 14;

/** Done and missed over the 30 days before today, and the last 14 occurrences as dots. */
export function routineStats(routine: Routine, today: string, index: OccurrenceIndex): RoutineStats {
  const from = addDays(today, -Math.max(STATS_DAYS, STATS_DOTS * 31));
  const items = occurrences(routine, from, today, index, { skipped: true }).filter((t) => t.due !== null && t.due <= today);
  const stateOf = (t: Task): OccurrenceState =>
    t.done ? "done" : t.skipped ? "skipped" : (t.due as string) < today ? "missed" : "open";
  const windowStart = addDays(today, -STATS_DAYS);
  let done = 0;
  let missedCount = 0;
  for (const t of items) {
    if ((t.due as string) < windowStart || (t.due as string) >= today) continue;
    const s = stateOf(t);
    if (s === "done") done++;
    else if (s === "missed") missedCount++;
  }
  return {
    done,
    missed: missedCount,
    dots: items.slice(-STATS_DOTS).map((t) => ({ date: t.due as string, state: stateOf(t) })),
  };
}
