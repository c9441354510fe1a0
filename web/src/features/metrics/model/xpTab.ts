// What the XP & coins tab shows: XP per day over the last 30 days and every
// finished task per day over the last year, in the project scope.
import { localDateOf } from "../../../lib/dates/calendar";
import { completionOccurrences, scopedLedger, type GameData, type Ledger, type MetricsProject } from "../../progress";
import { lastDays } from "./timeTab";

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
  return {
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
