// Fun facts over everything finished, XP or not, in the project scope.
import { localDateOf, weekdayOf } from "../../../lib/dates/calendar";
import { completionOccurrences, type GameData, type MetricsProject } from "../../progress";
import { inScope, workedIntervals } from "./worked";

export const WEEKDAY_NAMES = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

export interface FunFacts {
  tasks: number;
  points: number;
  frogs: number;
  /** The weekday with most points done (0 Sunday), or null. */
  weekday: { day: number; points: number } | null;
  /** Minutes of the longest single block so far. */
  longest: number;
  /** The day with most tasks done (a later day wins a tie), or null. */
  biggest: { date: string; count: number } | null;
}

export function funFacts(data: GameData, now: number, scope: MetricsProject): FunFacts {
  const byWeekday = new Array<number>(7).fill(0);
  const byDay = new Map<string, number>();
  let tasks = 0;
  let points = 0;
  let frogs = 0;
  for (const o of completionOccurrences(data)) {
    const project = o.inbox ? "inbox" : (o.projectId ?? "inbox");
    if (!inScope(project, scope)) continue;
    tasks++;
    points += o.points;
    if (o.frog) frogs++;
    const date = localDateOf(o.doneAt);
    byWeekday[weekdayOf(date)]! += o.points;
    byDay.set(date, (byDay.get(date) ?? 0) + 1);
  }
  let weekday: FunFacts["weekday"] = null;
  byWeekday.forEach((p, day) => {
    if (p > 0 && (weekday === null || p > weekday.points)) weekday = { day, points: p };
  });
  let biggest: FunFacts["biggest"] = null;
  for (const [date, count] of byDay) if (biggest === null || count > biggest.count || (count === biggest.count && date > biggest.date)) biggest = { date, count };
  let longest = 0;
  for (const iv of workedIntervals(data, now, { scope })) longest = Math.max(longest, (iv.end - iv.start) / 60_000);
  return { tasks, points, frogs, weekday, longest, biggest };
}
