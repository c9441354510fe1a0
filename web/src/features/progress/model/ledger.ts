// The ledger: everything ADHD mode shows, recomputed from the synced records
// and never stored. Two devices holding the same records get the same XP,
// coins, quests and streak, and an undone completion simply drops out.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import { cachedAward, countsForXp, workedMinutes, type Award, type Drop } from "./awards";
import { gameData } from "./gameData";
import type { LevelInfo } from "./levels";
import { completionOccurrences } from "./occurrences";
import { questHistory } from "./questDays";
import type { QuestState } from "./quests";
import { readRedemptions, type RedemptionView } from "./records";
import { assembleLedger, bossBonus, dayTotals, pickBoss, questBonus } from "./ledgerParts";
import { adhdSettings, gameSettingsFields, type AdhdSettings } from "./settings";
import { weekStartDate, type StreakInfo } from "./streak";
import { trackedLedger } from "./trackedLedger";
import { gameWeekStart } from "./weekStart";
import { dayOf } from "./zoneDays";
import type { Task } from "../../tasks";

export { autoGoal } from "./ledgerParts";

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

interface CacheEntry {
  key: string;
  ledger: Ledger;
}

const caches = new WeakMap<RecordEngine, CacheEntry[]>();
const CACHE_SLOTS = 4;

/**
 * The ledger, reused within the same minute, engine version, zone and week
 * start; otherwise updated from the records changed since the last one.
 */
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
  const ledger = trackedLedger(plain, now, adhdSettings(plain), tz, weekStart);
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
