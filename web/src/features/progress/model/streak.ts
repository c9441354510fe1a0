// The weekly streak: a week counts when it has enough active days. A missed
// week is forgiven once a month and the week in progress never breaks the
// run, so a bad few days never wipe out what was built.
import { addDays, daysBetween, fromDayNumber, splitDate, toDayNumber, weekdayOf } from "../../../lib/dates/calendar";

export interface StreakWeek {
  start: string;
  activeDays: number;
  /** Award count per active day, in date order. */
  counts: number[];
  frozen: boolean;
  /** When the week reached its needed days, or null. */
  metAt: number | null;
}

export interface StreakInfo {
  weeks: number;
  best: number;
  need: number;
  thisWeek: StreakWeek;
  history: StreakWeek[];
}

export interface WeekBonus {
  key: string;
  kind: "week" | "comeback";
  label: string;
  coins: number;
  at: number;
}

/** The first day of the week holding the date. */
export function weekStartDate(date: string, weekStart: number): string {
  return addDays(date, -((weekdayOf(date) - weekStart + 7) % 7));
}

/** The year-month a week belongs to for forgiveness: that of its start + 3 days. */
export function weekMonth(start: string): string {
  const { year, month } = splitDate(addDays(start, 3));
  return `${year}-${month}`;
}

export interface ActiveDay {
  date: string;
  count: number;
  /** Instants of the day's awards, in time order. */
  firstAt: number;
}

function plural(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? "" : "s"}`;
}

/**
 * The streak over the weeks from the week of min(epoch date, today) to
 * today's, and the week bonuses of the counting weeks.
 */
export function streakOf(active: readonly ActiveDay[], fromDate: string, today: string, weekStart: number, need: number): { streak: StreakInfo; bonuses: WeekBonus[] } {
  // Weeks are counted by day number: a history of years holds thousands of dates.
  const first = toDayNumber(weekStartDate(fromDate < today ? fromDate : today, weekStart));
  const current = toDayNumber(weekStartDate(today, weekStart));
  const byDay = new Map<number, ActiveDay>();
  for (const d of active) {
    const n = toDayNumber(d.date);
    if (n >= first && n < current + 7) byDay.set(n, d);
  }
  const byWeek = new Map<number, ActiveDay[]>();
  for (const [n, d] of [...byDay].sort((a, b) => a[0] - b[0])) {
    const week = first + 7 * Math.floor((n - first) / 7);
    const list = byWeek.get(week);
    if (list) list.push(d);
    else byWeek.set(week, [d]);
  }
  const history: StreakWeek[] = [];
  const bonuses: WeekBonus[] = [];
  const forgivenMonths = new Set<string>();
  let run = 0;
  let best = 0;
  for (let n = first; n <= current; n += 7) {
    const start = fromDayNumber(n);
    const days = byWeek.get(n) ?? [];
    const byTime = [...days].sort((a, b) => a.firstAt - b.firstAt);
    const counts = days.map((d) => d.count);
    const met = days.length >= need;
    const week: StreakWeek = { start, activeDays: days.length, counts, frozen: false, metAt: met ? byTime[need - 1]!.firstAt : null };
    if (met) {
      run++;
      best = Math.max(best, run);
      bonuses.push({ key: `week:${start}`, kind: "week", label: `Week streak · ${plural(days.length, "active day")}`, coins: 20, at: week.metAt! });
    } else if (n !== current) {
      const month = weekMonth(start);
      if (run > 0 && !forgivenMonths.has(month)) {
        forgivenMonths.add(month);
        week.frozen = true;
      } else run = 0;
    }
    history.push(week);
  }
  const thisWeek = history[history.length - 1]!;
  return { streak: { weeks: run, best, need, thisWeek, history }, bonuses };
}

/** A bonus for each active day after 3 or more quiet days; the first active day ever has nothing to come back from. */
export function comebackBonuses(active: readonly ActiveDay[]): WeekBonus[] {
  const out: WeekBonus[] = [];
  for (let i = 1; i < active.length; i++) {
    const quiet = daysBetween(active[i - 1]!.date, active[i]!.date) - 1;
    if (quiet >= 3) {
      const day = active[i]!;
      out.push({ key: `comeback:${day.date}`, kind: "comeback", label: `Comeback after ${plural(quiet, "quiet day")}`, coins: 10, at: day.firstAt });
    }
  }
  return out;
}
