// How a ledger is put together from its parts (the awards, each date's
// totals, the quests, the boss), whether those were worked out from scratch
// or kept up to date change by change.
import { median } from "../../../lib/median";
import type { Award } from "./awards";
import type { Bonus, Ledger } from "./ledger";
import { levelOf } from "./levels";
import type { QuestBonus, QuestState } from "./quests";
import type { RedemptionView } from "./records";
import type { AdhdSettings } from "./settings";
import { comebackBonuses, streakOf, weekStartDate, type ActiveDay, type StreakInfo } from "./streak";
import { dayOf } from "./zoneDays";
import type { Task } from "../../tasks";

const NEAR = 2 * 86400000;

const byAtThenKey = (a: { at: number; key: string }, b: { at: number; key: string }): number =>
  a.at - b.at || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);

/** The automatic daily goal: 50 until three earlier days earned XP, then 80 % of their median (at least 30). */
export function autoGoal(xpByDay: ReadonlyMap<string, number>, today: string): number {
  const earlier = [...xpByDay.entries()]
    .filter(([date, xp]) => date < today && xp > 0)
    .sort((a, b) => (a[0] < b[0] ? 1 : -1))
    .slice(0, 14)
    .map(([, xp]) => xp);
  if (earlier.length < 3) return 50;
  return Math.max(30, Math.floor(0.8 * median(earlier) + 0.5));
}

/** The boss of the week among some live tasks: an undone one before a done one, then the smaller id. */
export function pickBoss(tasks: Iterable<Task>, week: string): Task | null {
  let best: Task | null = null;
  for (const t of tasks) {
    if (t.bossWeek !== week) continue;
    if (!best || (best.done && !t.done) || (best.done === t.done && t.id < best.id)) best = t;
  }
  return best;
}

/** The boss bonus an award pays when it is the first counted award of a task set as a boss. */
export function bossBonus(a: Award): Bonus | null {
  const task = a.occurrence.task;
  if (!task || task.bossWeek === null) return null;
  return { key: `boss:${task.id}`, kind: "boss", label: `Boss defeated: ${a.occurrence.title}`, coins: 50, at: a.at };
}

/** One date's counted awards, summed. */
export interface DayTotals {
  date: string;
  xp: number;
  coins: number;
  count: number;
  /** The first award's instant. */
  firstAt: number;
  /** Voucher drops. */
  vouchers: number;
}

/** The totals of one date's awards, given in list order. */
export function dayTotals(date: string, awards: readonly Award[]): DayTotals {
  const out: DayTotals = { date, xp: 0, coins: 0, count: awards.length, firstAt: awards[0]?.at ?? 0, vouchers: 0 };
  for (const a of awards) {
    out.xp += a.xp;
    out.coins += a.coins;
    if (a.drop?.kind === "voucher") out.vouchers++;
  }
  return out;
}

/** What a ledger is put together from, however it was worked out. */
export interface LedgerParts {
  settings: AdhdSettings;
  now: number;
  tz: string | null;
  weekStart: number;
  today: string;
  /** Counted awards in occurrence order. */
  awards: Award[];
  /** The dates with awards, in date order. */
  days: readonly DayTotals[];
  quests: QuestState[];
  questDays: { date: string; quests: QuestState[] }[];
  questBonuses: readonly Bonus[];
  bossBonuses: readonly Bonus[];
  /** Since the epoch, by `at`, then id. */
  redemptions: RedemptionView[];
  /** The boss of this week and its live subtasks. */
  boss: { task: Task; subtasks: readonly Task[] } | null;
}

export function assembleLedger(parts: LedgerParts): Ledger {
  const { settings, now, tz, today, days } = parts;
  const epoch = settings.epoch;
  const xpByDay = new Map<string, number>();
  let xp = 0;
  let awardCoins = 0;
  let voucherDrops = 0;
  let todayTotals: DayTotals | null = null;
  for (const d of days) {
    xpByDay.set(d.date, d.xp);
    xp += d.xp;
    awardCoins += d.coins;
    voucherDrops += d.vouchers;
    if (d.date === today) todayTotals = d;
  }

  const bonuses: Bonus[] = [...parts.questBonuses, ...parts.bossBonuses];
  let streak: StreakInfo | null = null;
  if (epoch !== null) {
    const active: ActiveDay[] = days.map((d) => ({ date: d.date, count: d.count, firstAt: d.firstAt }));
    const result = streakOf(active, dayOf(epoch, tz), today, parts.weekStart, settings.weeklyDays);
    streak = result.streak;
    for (const b of result.bonuses) bonuses.push(b);
    for (const b of comebackBonuses(active)) bonuses.push(b);
  }
  bonuses.sort(byAtThenKey);

  let bonusCoins = 0;
  let todayBonusCoins = 0;
  for (const b of bonuses) {
    bonusCoins += b.coins;
    // Zones sit within 14 hours of UTC: a bonus two days from now is on another date.
    if (Math.abs(b.at - now) < NEAR && dayOf(b.at, tz) === today) todayBonusCoins += b.coins;
  }
  const redemptions = parts.redemptions;
  let spent = 0;
  let voucherUses = 0;
  for (const r of redemptions) {
    if (r.voucher) voucherUses++;
    else spent += r.cost;
  }
  const earned = awardCoins + bonusCoins;
  const auto = settings.dailyGoal <= 0;
  const boss = parts.boss;
  const bossId = boss?.task.id;
  return {
    enabled: settings.enabled,
    epoch,
    now,
    tz,
    weekStart: parts.weekStart,
    occurrences: parts.awards.length,
    awards: parts.awards,
    bonuses,
    redemptions,
    xp,
    earned,
    spent,
    balance: earned - spent,
    vouchers: voucherDrops - voucherUses,
    level: levelOf(xp),
    today: {
      date: today,
      xp: todayTotals?.xp ?? 0,
      coins: (todayTotals?.coins ?? 0) + todayBonusCoins,
      goal: auto ? autoGoal(xpByDay, today) : settings.dailyGoal,
      auto,
      count: todayTotals?.count ?? 0,
    },
    xpByDay,
    streak,
    quests: parts.quests,
    questDays: parts.questDays,
    boss: boss
      ? {
          task: boss.task,
          week: weekStartDate(today, parts.weekStart),
          hp: { done: boss.subtasks.filter((s) => s.done).length, total: boss.subtasks.length },
          beaten: bonuses.some((b) => b.key === `boss:${bossId}`),
        }
      : null,
  };
}

export function questBonus(b: QuestBonus): Bonus {
  return { key: b.key, kind: "quest", label: b.label, coins: b.coins, at: b.at };
}
