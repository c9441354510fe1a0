// The ledger: everything ADHD mode shows, recomputed from the synced records
// and never stored. Two devices holding the same records get the same XP,
// coins, quests and streak, and an undone completion simply drops out.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import { median } from "../../../lib/median";
import { cachedAward, countsForXp, workedMinutes, type Award, type Drop } from "./awards";
import { gameData, type GameData } from "./gameData";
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

function bossOfWeek(data: GameData, week: string, bonuses: readonly Bonus[]): BossInfo | null {
  let best: Task | null = null;
  for (const t of data.live.values()) {
    if (t.bossWeek !== week) continue;
    if (!best || (best.done && !t.done) || (best.done === t.done && t.id < best.id)) best = t;
  }
  if (!best) return null;
  const subs = data.children.get(best.id) ?? [];
  const id = best.id;
  return {
    task: best,
    week,
    hp: { done: subs.filter((s) => s.done).length, total: subs.length },
    beaten: bonuses.some((b) => b.key === `boss:${id}`),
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
  const xpByDay = new Map<string, number>();
  const activeByDate = new Map<string, ActiveDay>();
  if (epoch !== null) {
    for (let i = 0; i < all.length; i++) {
      const o = all[i]!;
      if (o.doneAt < epoch || !countsForXp(o, settings)) continue;
      const day = dayOf(o.doneAt, tz);
      const active = activeByDate.get(day);
      const award = cachedAward(o, {
        worked: worked[i]!,
        firstToday: !active,
        liveSubtasks: data.children.get(o.taskId)?.length ?? 0,
        drops: settings.drops,
        day,
      });
      awards.push(award);
      xpByDay.set(day, (xpByDay.get(day) ?? 0) + award.xp);
      if (active) active.count++;
      else activeByDate.set(day, { date: day, count: 1, firstAt: award.at });
    }
  }
  const activeDays = [...activeByDate.values()].sort((a, b) => (a.date < b.date ? -1 : 1));

  const bonuses: Bonus[] = [];
  let quests: QuestState[] = [];
  const questDays: { date: string; quests: QuestState[] }[] = [];
  if (epoch !== null && settings.quests) {
    const history = questHistory(data, awards, settings, epoch, now, tz, gameSettingsFields(plain), today);
    quests = history.today;
    questDays.push(...history.days);
    for (const b of history.bonuses) bonuses.push(questBonus(b));
  }

  const bossPaid = new Set<string>();
  for (const a of awards) {
    const task = a.occurrence.task;
    if (!task || task.bossWeek === null || bossPaid.has(task.id)) continue;
    bossPaid.add(task.id);
    bonuses.push({ key: `boss:${task.id}`, kind: "boss", label: `Boss defeated: ${a.occurrence.title}`, coins: 50, at: a.at });
  }

  let streak: StreakInfo | null = null;
  if (epoch !== null) {
    const result = streakOf(activeDays, dayOf(epoch, tz), today, weekStart, settings.weeklyDays);
    streak = result.streak;
    for (const b of [...result.bonuses, ...comebackBonuses(activeDays)]) bonuses.push(b);
  }
  bonuses.sort(byAtThenKey);

  const redemptions = epoch === null ? [] : readRedemptions(plain).filter((r) => r.at >= epoch);
  const xp = awards.reduce((s, a) => s + a.xp, 0);
  const earned = awards.reduce((s, a) => s + a.coins, 0) + bonuses.reduce((s, b) => s + b.coins, 0);
  const spent = redemptions.reduce((s, r) => s + (r.voucher ? 0 : r.cost), 0);
  const vouchers = awards.filter((a) => a.drop?.kind === "voucher").length - redemptions.filter((r) => r.voucher).length;

  const todayAwards = awards.filter((a) => a.day === today);
  const todayBonusCoins = bonuses.filter((b) => dayOf(b.at, tz) === today).reduce((s, b) => s + b.coins, 0);
  const auto = settings.dailyGoal <= 0;
  return {
    enabled: settings.enabled,
    epoch,
    now,
    tz,
    weekStart,
    occurrences: awards.length,
    awards,
    bonuses,
    redemptions,
    xp,
    earned,
    spent,
    balance: earned - spent,
    vouchers,
    level: levelOf(xp),
    today: {
      date: today,
      xp: todayAwards.reduce((s, a) => s + a.xp, 0),
      coins: todayAwards.reduce((s, a) => s + a.coins, 0) + todayBonusCoins,
      goal: auto ? autoGoal(xpByDay, today) : settings.dailyGoal,
      auto,
      count: todayAwards.length,
    },
    xpByDay,
    streak,
    quests,
    questDays,
    boss: bossOfWeek(data, weekStartDate(today, weekStart), bonuses),
  };
}

function questBonus(b: QuestBonus): Bonus {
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
