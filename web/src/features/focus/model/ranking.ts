// Which task to do next: the What next ranking (does it fit the time at hand
// and the energy, how urgent, how important), the day order, and Today's
// Top 3 built from both.
import type { RecordEngine } from "../../../core/data/engine";
import { effortPoints, visibleTasks, withRoutines, type Effort, type Task } from "../../tasks";
import type { Energy } from "./prefs";

export interface RankingContext {
  /** Today's local date, "YYYY-MM-DD". */
  today: string;
  minutes: number;
  minutesPerPoint: number;
  energy: Energy;
}

const pausedRepeat = (t: Task): boolean => t.repeat !== null && t.repeatPaused;

export function isOpenTask(t: Task): boolean {
  return !t.done && t.deletedAt === null && !pausedRepeat(t);
}

/** The open tasks of the lists, with the routines' current occurrences. */
export function candidateTasks(engine: RecordEngine, today: string): Task[] {
  return withRoutines(engine, visibleTasks(engine), { today, current: true, overdue: true }).filter(isOpenTask);
}

/** Minutes a task should take: its points (unsized as one, open-ended as none) at the learned pace. */
export function estimateMinutes(effort: Effort | null, minutesPerPoint: number): number {
  return effortPoints(effort) * minutesPerPoint;
}

const small = (t: Task): boolean => (t.effort === null || t.effort === "s") && !t.frog;

/** The estimate fits the minutes at hand. */
export function fitsTime(t: Task, minutes: number, minutesPerPoint: number): boolean {
  return estimateMinutes(t.effort, minutesPerPoint) <= minutes;
}

/** With a quarter hour or less, a small task fits anyway: five minutes of it count. */
export function fitsAsSmall(t: Task, minutes: number): boolean {
  return minutes <= 15 && small(t);
}

export function suitsEnergy(t: Task, energy: Energy): boolean {
  if (energy === "low") return small(t);
  if (energy === "med") return (t.effort === null || t.effort === "s" || t.effort === "m") && !t.frog;
  return t.effort === "l" || t.effort === "xl" || t.frog;
}

/** 0 overdue, 1 due today, 2 the rest. */
export function urgency(t: Pick<Task, "due">, today: string): number {
  if (t.due === null) return 2;
  if (t.due < today) return 0;
  return t.due === today ? 1 : 2;
}

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);
const created = (t: Task): number => t.createdAt ?? 0;

/** Ranks open tasks for What next: fits, suits the energy, urgency, priority, creation, id. */
export function whatNextRanking(tasks: readonly Task[], context: RankingContext): Task[] {
  const { today, minutes, minutesPerPoint, energy } = context;
  const keyed = tasks.filter(isOpenTask).map((t) => ({
    t,
    fits: fitsTime(t, minutes, minutesPerPoint) || fitsAsSmall(t, minutes) ? 0 : 1,
    energy: suitsEnergy(t, energy) ? 0 : 1,
    urgency: urgency(t, today),
  }));
  keyed.sort(
    (a, b) =>
      a.fits - b.fits ||
      a.energy - b.energy ||
      a.urgency - b.urgency ||
      a.t.priority - b.t.priority ||
      created(a.t) - created(b.t) ||
      byText(a.t.id, b.t.id),
  );
  return keyed.map((k) => k.t);
}

/** Overdue, due today, the rest (undated last), then priority, due date, creation, id. */
export function compareDayOrder(today: string): (a: Task, b: Task) => number {
  return (a, b) =>
    urgency(a, today) - urgency(b, today) ||
    a.priority - b.priority ||
    byText(a.due ?? "9999", b.due ?? "9999") ||
    created(a) - created(b) ||
    byText(a.id, b.id);
}

/** The day's list: the best frog, then what is due by today, then the rest by What next; swapped ones left out. */
export function topThree(tasks: readonly Task[], context: RankingContext, swapped: readonly string[]): Task[] {
  const open = tasks.filter(isOpenTask);
  const dayOrder = compareDayOrder(context.today);
  const out: Task[] = [];
  const seen = new Set<string>();
  const add = (t: Task | undefined) => {
    if (!t || seen.has(t.id)) return;
    seen.add(t.id);
    out.push(t);
  };
  add(open.filter((t) => t.frog).sort(dayOrder)[0]);
  const due = open.filter((t) => t.due !== null && t.due <= context.today);
  due.sort((a, b) => a.priority - b.priority || dayOrder(a, b)).forEach(add);
  whatNextRanking(open, context).forEach(add);
  const skip = new Set(swapped);
  return out.filter((t) => !skip.has(t.id)).slice(0, 3);
}

/** The reasons shown under a suggestion, joined by " · " by the caller. */
export function suggestionReasons(t: Task, context: RankingContext): string[] {
  const reasons: string[] = [];
  const estimate = estimateMinutes(t.effort, context.minutesPerPoint);
  if (fitsTime(t, context.minutes, context.minutesPerPoint)) reasons.push(`fits ${context.minutes} min`);
  else if (fitsAsSmall(t, context.minutes)) reasons.push("small: a 5-minute start counts");
  else reasons.push(`about ${Math.round(estimate)} min`);
  const u = urgency(t, context.today);
  if (u === 0) reasons.push("overdue");
  else if (u === 1) reasons.push("due today");
  if (t.frog) reasons.push("the frog");
  if (t.priority === 1 || t.priority === 2) reasons.push(`P${t.priority}`);
  if (suitsEnergy(t, context.energy)) reasons.push(`you said ${ENERGY_WORDS[context.energy]} energy`);
  return reasons;
}

const ENERGY_WORDS: Record<Energy, string> = { low: "low", med: "medium", high: "high" };
