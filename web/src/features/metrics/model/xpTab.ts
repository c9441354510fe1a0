// What the XP & coins tab shows: XP per day over the last 30 days and every
// finished task per day over the last year, in the project scope.
import { localDateOf } from "../../../lib/dates/calendar";
import { addDays } from "../../../lib/dates/calendar";
import { completionOccurrences, scopedLedger, xpForLevel, type GameData, type Ledger, type MetricsProject } from "../../progress";
import { lastDays, weekOf } from "./timeTab";

export interface XpTab {
  /** No epoch yet: ADHD mode never earned anything. */
  started: boolean;
  days: string[];
  xp: number[];
  xpTotal: number;
  /** All-time XP in the scope. */
  scopedXp: number;
  goal: number;
  completed: Record<string, number>;
  completedYear: number;
  /** Cumulative XP per day from the later of the epoch's date and 89 days ago. */
  levelDays: string[];
  levelXp: number[];
  nextLevelXp: number;
  rewards: { name: string; count: number; coins: number; vouchers: number }[];
  rewardsBought: number;
  quests: { done: number; drawn: number };
}

/** Redemptions by reward (or by name), most often first, then by name. */
export function rewardsBought(ledger: Ledger): XpTab["rewards"] {
  const groups = new Map<string, XpTab["rewards"][number]>();
  for (const r of ledger.redemptions) {
    const key = r.rewardId !== null ? `id:${r.rewardId}` : `name:${r.name}`;
    const g = groups.get(key) ?? { name: r.name, count: 0, coins: 0, vouchers: 0 };
    g.count++;
    if (r.voucher) g.vouchers++;
    else g.coins += r.cost;
    groups.set(key, g);
  }
  return [...groups.values()].sort((a, b) => b.count - a.count || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

export function xpTab(ledger: Ledger, data: GameData, now: number, scope: MetricsProject): XpTab {
  const scoped = scopedLedger(ledger, scope);
  const today = localDateOf(now);
  const days = lastDays(today, 30);
  const xp = days.map((d) => scoped.xpByDay.get(d) ?? 0);
  const year = new Set(lastDays(today, 365));
  const completed: Record<string, number> = {};
  let completedYear = 0;
  for (const o of completionOccurrences(data)) {
    if (scope !== undefined && (scope === null ? !o.inbox : o.projectId !== scope)) continue;
    const date = localDateOf(o.doneAt);
    completed[date] = (completed[date] ?? 0) + 1;
    if (year.has(date)) completedYear++;
  }
  const epochDate = ledger.epoch === null ? today : localDateOf(ledger.epoch);
  const first = epochDate > addDays(today, -89) ? epochDate : addDays(today, -89);
  const levelDays: string[] = [];
  for (let d = first; d <= today; d = addDays(d, 1)) levelDays.push(d);
  let running = 0;
  for (const [date, n] of ledger.xpByDay) if (date < first) running += n;
  const levelXp = levelDays.map((d) => (running += ledger.xpByDay.get(d) ?? 0));
  const drawnQuests = ledger.questDays.flatMap((d) => d.quests);
  const rewards = rewardsBought(ledger);
  return {
    levelDays,
    levelXp,
    nextLevelXp: xpForLevel(ledger.level.level + 1),
    rewards,
    rewardsBought: rewards.reduce((s, r) => s + r.count, 0),
    quests: { done: drawnQuests.filter((q) => q.done).length, drawn: drawnQuests.length },
    started: ledger.epoch !== null,
    days,
    xp,
    xpTotal: xp.reduce((a, b) => a + b, 0),
    scopedXp: scoped.xp,
    goal: ledger.today.goal,
    completed,
    completedYear,
  };
}

export interface CoinWeeks {
  weeks: string[];
  earned: number[];
  spent: number[];
}

/**
 * Coins earned and spent per week over the last 12 weeks. Awards count on
 * their day, bonuses on the day of their instant; purchases paid with a
 * voucher spend no coins. Scoped, only what the scope's tasks earned.
 */
export function coinWeeks(ledger: Ledger, now: number, scope: MetricsProject, weekStart: number): CoinWeeks {
  const thisWeek = weekOf(localDateOf(now), weekStart);
  const weeks = Array.from({ length: 12 }, (_, i) => addDays(thisWeek, (i - 11) * 7));
  const index = new Map(weeks.map((w, i) => [w, i]));
  const earned = weeks.map(() => 0);
  const spent = weeks.map(() => 0);
  const add = (list: number[], date: string, n: number) => {
    const i = index.get(weekOf(date, weekStart));
    if (i !== undefined) list[i]! += n;
  };
  const scoped = scopedLedger(ledger, scope);
  for (const a of scoped.awards) add(earned, a.day, a.coins);
  const bonuses = scope === undefined ? ledger.bonuses : scoped.bossBonuses;
  for (const b of bonuses) add(earned, localDateOf(b.at), b.coins);
  if (scope === undefined) for (const r of ledger.redemptions) if (!r.voucher) add(spent, localDateOf(r.at), r.cost);
  return { weeks, earned, spent };
}
