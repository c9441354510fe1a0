// The week's recap: what the seven days from a week start earned, optionally
// for one project (null: the Inbox). Spending is never scoped.
import { addDays } from "../../../lib/dates/calendar";
import type { Award } from "./awards";
import type { GameData } from "./gameData";
import type { Ledger } from "./ledger";
import { workedMinutesOn } from "./worked";
import { dayOf } from "./zoneDays";

export interface WeeklyRecap {
  tasks: number;
  points: number;
  xp: number;
  coins: number;
  spent: number;
  activeDays: number;
  workedMinutes: number;
  frogs: number;
  quests: number;
  bestDay: { date: string; xp: number } | null;
  counted: boolean;
  streak: number;
}

/** Whether an award belongs to the scope: undefined is everything, null the Inbox, else a project id. */
export function inScope(award: Award, projectId: string | null | undefined): boolean {
  if (projectId === undefined) return true;
  if (projectId === null) return award.occurrence.inbox;
  return award.occurrence.projectId === projectId;
}

export function weeklyRecap(ledger: Ledger, data: GameData, weekStart: string, options: { tz?: string | null; projectId?: string | null } = {}): WeeklyRecap {
  const tz = options.tz ?? ledger.tz;
  const end = addDays(weekStart, 7);
  const inWeek = (date: string) => date >= weekStart && date < end;
  const awards = ledger.awards.filter((a) => inWeek(a.day) && inScope(a, options.projectId));
  const byDay = new Map<string, number>();
  for (const a of awards) byDay.set(a.day, (byDay.get(a.day) ?? 0) + a.xp);
  let bestDay: WeeklyRecap["bestDay"] = null;
  for (const [date, xp] of [...byDay].sort((a, b) => (a[0] < b[0] ? -1 : 1))) if (!bestDay || xp > bestDay.xp) bestDay = { date, xp };
  const scopedTasks = new Set(awards.map((a) => a.occurrence.taskId));
  const bossOf = (key: string) => key.slice("boss:".length);
  const bonuses = ledger.bonuses.filter((b) => inWeek(dayOf(b.at, tz)) && (options.projectId === undefined || (b.kind === "boss" && scopedTasks.has(bossOf(b.key)))));
  // Only what has been worked up to now: tomorrow's blocks are plans.
  const worked = workedMinutesOn(data, ledger.now, tz, weekStart, end, options.projectId);
  const week = ledger.streak?.history.find((w) => w.start === weekStart);
  return {
    tasks: awards.length,
    points: awards.reduce((s, a) => s + a.occurrence.points, 0),
    xp: awards.reduce((s, a) => s + a.xp, 0),
    coins: awards.reduce((s, a) => s + a.coins, 0) + bonuses.reduce((s, b) => s + b.coins, 0),
    spent: ledger.redemptions.filter((r) => !r.voucher && inWeek(dayOf(r.at, tz))).reduce((s, r) => s + r.cost, 0),
    activeDays: byDay.size,
    workedMinutes: worked,
    frogs: awards.filter((a) => a.occurrence.frog).length,
    quests: ledger.bonuses.filter((b) => b.kind === "quest" && inWeek(b.key.split(":")[1] ?? "")).length,
    bestDay,
    counted: week !== undefined && week.metAt !== null,
    streak: ledger.streak?.weeks ?? 0,
  };
}
