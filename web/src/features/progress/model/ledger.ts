// The ledger: everything ADHD mode shows, recomputed from the synced records
// and never stored. Two devices holding the same records get the same XP,
// coins, quests and streak, and an undone completion simply drops out.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import { median } from "../../../lib/median";
import { cachedAward, countsForXp, workedMinutes, type Award, type Drop } from "./awards";
import { gameData } from "./gameData";
import { levelOf, type LevelInfo } from "./levels";
import { completionOccurrences } from "./occurrences";
import { questHistory } from "./questDays";
import type { QuestBonus, QuestState } from "./quests";
import { readRedemptions, type RedemptionView } from "./records";
import { adhdSettings, gameSettingsFields, type AdhdSettings } from "./settings";
import { comebackBonuses, streakOf, weekStartDate, type ActiveDay, type StreakInfo } from "./streak";
import { gameWeekStart } from "./weekStart";
import { dayOf } from "./zoneDays";
import type { Task } from "../../tasks";

export type BonusKind = "quest" | "boss" | "week" | "comeback";

export interface Bonus {
  key: string;
  kind: BonusKind;
  label: string;
  coins: number;
  at: number;
}

export interface BossInfo {
  task: Task;
  week: string;
  hp: { done: number; total: number };
  beaten: boolean;
}

export interface Ledger {
  enabled: boolean;
  epoch: number | null;
  now: number;
  tz: string | null;
  weekStart: number;
  occurrences: number;
  awards: Award[];
  bonuses: Bonus[];
  redemptions: RedemptionView[];
  xp: number;
  earned: number;
  spent: number;
  balance: number;
  vouchers: number;
  level: LevelInfo;
  today: { date: string; xp: number; coins: number; goal: number; auto: boolean; count: number };
  xpByDay: Map<string, number>;
  streak: StreakInfo | null;
  quests: QuestState[];
  questDays: { date: string; quests: QuestState[] }[];
  boss: BossInfo | null;
}

export interface LedgerOptions {
  /** The zone days are counted in; null or absent: the device's. */
  tz?: string | null;
  weekStart?: number;
  /** Settings to use instead of the stored ones (such a call is never cached). */
  settings?: AdhdSettings;
}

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
    if (dayOf(b.at, tz) === today) todayBonusCoins += b.coins;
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

export function buildLedger(engine: RecordEngine, now: number, options: LedgerOptions = {}): Ledger {
  const plain = plainEngine(engine);
  const settings = options.settings ?? adhdSettings(plain);
  const tz = options.tz ?? null;
  const weekStart = options.weekStart ?? gameWeekStart(plain);
  const data = gameData(plain);
  const epoch = settings.epoch;
  const today = dayOf(now, tz);

  const all = completionOccurrences(data);
  const worked = workedMinutes(all, data, now);
  const awards: Award[] = [];
  const byDay = new Map<string, Award[]>();
  if (epoch !== null) {
    for (let i = 0; i < all.length; i++) {
      const o = all[i]!;
      if (o.doneAt < epoch || !countsForXp(o, settings)) continue;
      const day = dayOf(o.doneAt, tz);
      const list = byDay.get(day);
      const award = cachedAward(o, {
        worked: worked[i]!,
        firstToday: !list,
        liveSubtasks: data.children.get(o.taskId)?.length ?? 0,
        drops: settings.drops,
        day,
      });
      awards.push(award);
      if (list) list.push(award);
      else byDay.set(day, [award]);
    }
  }
  const days = [...byDay].sort((a, b) => (a[0] < b[0] ? -1 : 1)).map(([date, list]) => dayTotals(date, list));

  let quests: QuestState[] = [];
  const questDays: { date: string; quests: QuestState[] }[] = [];
  const questBonuses: Bonus[] = [];
  if (epoch !== null && settings.quests) {
    const history = questHistory(data, awards, settings, epoch, now, tz, gameSettingsFields(plain), today);
    quests = history.today;
    questDays.push(...history.days);
    for (const b of history.bonuses) questBonuses.push(questBonus(b));
  }

  const bossPaid = new Set<string>();
  const bossBonuses: Bonus[] = [];
  for (const a of awards) {
    const b = bossBonus(a);
    if (!b || bossPaid.has(b.key)) continue;
    bossPaid.add(b.key);
    bossBonuses.push(b);
  }

  const bossTask = pickBoss(data.live.values(), weekStartDate(today, weekStart));
  return assembleLedger({
    settings,
    now,
    tz,
    weekStart,
    today,
    awards,
    days,
    quests,
    questDays,
    questBonuses,
    bossBonuses,
    redemptions: epoch === null ? [] : readRedemptions(plain).filter((r) => r.at >= epoch),
    boss: bossTask ? { task: bossTask, subtasks: data.children.get(bossTask.id) ?? [] } : null,
  });
}

export function questBonus(b: QuestBonus): Bonus {
  return { key: b.key, kind: "quest", label: b.label, coins: b.coins, at: b.at };
}

interface CacheEntry {
  key: string;
  ledger: Ledger;
}

const caches = new WeakMap<RecordEngine, CacheEntry[]>();
const CACHE_SLOTS = 4;

/** The ledger, reused within the same minute, engine version, zone and week start. */
export function cachedLedger(engine: RecordEngine, now: number, options: LedgerOptions = {}): Ledger {
  if (options.settings) return buildLedger(engine, now, options);
  const plain = plainEngine(engine);
  const weekStart = options.weekStart ?? gameWeekStart(plain);
  const tz = options.tz ?? null;
  const key = [plain.recordsVersion, Math.floor(now / 60000), tz ?? "", weekStart].join("|");
  let entries = caches.get(plain);
  if (!entries) caches.set(plain, (entries = []));
  const hit = entries.find((e) => e.key === key);
  if (hit) return hit.ledger;
  const ledger = buildLedger(plain, now, { tz, weekStart });
  entries.unshift({ key, ledger });
  if (entries.length > CACHE_SLOTS) entries.pop();
  return ledger;
}

export interface LedgerDiff {
  xp: number;
  coins: number;
  balance: number;
  vouchers: number;
  awards: Award[];
  removed: Award[];
  bonuses: Bonus[];
  drops: Exclude<Drop, null>[];
  levelsGained: number;
  rankUp: boolean;
  level: LevelInfo;
  bossHit: { left: number; total: number } | null;
}

export function ledgerDiff(before: Ledger, after: Ledger): LedgerDiff {
  const oldAwards = new Set(before.awards.map((a) => a.key));
  const newAwards = new Set(after.awards.map((a) => a.key));
  const oldBonuses = new Set(before.bonuses.map((b) => b.key));
  const awards = after.awards.filter((a) => !oldAwards.has(a.key));
  let bossHit: LedgerDiff["bossHit"] = null;
  if (before.boss && after.boss && before.boss.task.id === after.boss.task.id && !after.boss.task.done && after.boss.hp.done > before.boss.hp.done) {
    bossHit = { left: after.boss.hp.total - after.boss.hp.done, total: after.boss.hp.total };
  }
  return {
    xp: after.xp - before.xp,
    coins: after.earned - before.earned,
    balance: after.balance - before.balance,
    vouchers: after.vouchers - before.vouchers,
    awards,
    removed: before.awards.filter((a) => !newAwards.has(a.key)),
    bonuses: after.bonuses.filter((b) => !oldBonuses.has(b.key)),
    drops: awards.map((a) => a.drop).filter((d): d is Exclude<Drop, null> => d !== null),
    levelsGained: Math.max(0, after.level.level - before.level.level),
    rankUp: after.level.rank > before.level.rank,
    level: after.level,
    bossHit,
  };
}
