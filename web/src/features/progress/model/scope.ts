// Project scope of the game's figures, shared by Progress and Metrics:
// everything, the Inbox, or one project. XP, coins and tasks can be scoped;
// level, balance, quests, streak and spending stay account-wide.
import type { Award } from "./awards";
import type { Bonus, Ledger } from "./ledger";
import { inScope } from "./recap";

/** undefined: everything; null: the Inbox; else a project id. */
export type MetricsProject = string | null | undefined;

export const SCOPE_PARAM = "project";
export const SCOPE_KEY = "progress.project";
export const INBOX_SCOPE = "inbox";

/** Reads a given or stored scope; a value naming no known project reads as everything. */
export function readScope(value: string | null | undefined, projects: ReadonlySet<string>): MetricsProject {
  if (value === INBOX_SCOPE) return null;
  if (typeof value === "string" && projects.has(value)) return value;
  return undefined;
}

/** The scope as written to the address and the key; undefined (everything) removes both. */
export function scopeValue(scope: MetricsProject): string | undefined {
  return scope === undefined ? undefined : scope === null ? INBOX_SCOPE : scope;
}

export interface ScopedLedger {
  awards: Award[];
  bossBonuses: Bonus[];
  xp: number;
  coins: number;
  count: number;
  points: number;
  xpByDay: Map<string, number>;
  today: { xp: number; coins: number; count: number };
}

export function scopedLedger(ledger: Ledger, scope: MetricsProject): ScopedLedger {
  const awards = ledger.awards.filter((a) => inScope(a, scope));
  const tasks = new Set(awards.map((a) => a.occurrence.taskId));
  const bossBonuses = ledger.bonuses.filter((b) => b.kind === "boss" && (scope === undefined || tasks.has(b.key.slice("boss:".length))));
  const xpByDay = new Map<string, number>();
  for (const a of awards) xpByDay.set(a.day, (xpByDay.get(a.day) ?? 0) + a.xp);
  const today = awards.filter((a) => a.day === ledger.today.date);
  const bossToday = bossBonuses.filter((b) => today.some((a) => `boss:${a.occurrence.taskId}` === b.key));
  return {
    awards,
    bossBonuses,
    xp: awards.reduce((s, a) => s + a.xp, 0),
    coins: awards.reduce((s, a) => s + a.coins, 0) + bossBonuses.reduce((s, b) => s + b.coins, 0),
    count: awards.length,
    points: awards.reduce((s, a) => s + a.occurrence.points, 0),
    xpByDay,
    today: {
      xp: today.reduce((s, a) => s + a.xp, 0),
      coins: today.reduce((s, a) => s + a.coins, 0) + bossToday.reduce((s, b) => s + b.coins, 0),
      count: today.length,
    },
  };
}
