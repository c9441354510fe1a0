// What the game overlay celebrates: a level reached (once per device and
// epoch, against the seen level) and a weekly boss defeated (once per
// account, through the `defeat_` field, and only when recent).
import type { GameData } from "./gameData";
import type { Ledger } from "./ledger";
import { rankOfLevel } from "./levels";

export interface SeenLevel {
  epoch: number;
  level: number;
}

export interface LevelNotice {
  from: number;
  to: number;
  rankUp: boolean;
  rank: number;
}

/** Reads the stored seen level; anything malformed reads as none. */
export function readSeenLevel(text: string | null): SeenLevel | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as unknown;
    if (typeof v !== "object" || v === null) return null;
    const { epoch, level } = v as { epoch?: unknown; level?: unknown };
    return typeof epoch === "number" && typeof level === "number" ? { epoch, level } : null;
  } catch {
    return null;
  }
}

/** The seen level to store (or null to leave it) and the notice to show (or null). */
export function levelNotice(seen: SeenLevel | null, ledger: Pick<Ledger, "epoch" | "level">): { store: SeenLevel | null; notice: LevelNotice | null } {
  if (ledger.epoch === null) return { store: null, notice: null };
  const now = { epoch: ledger.epoch, level: ledger.level.level };
  if (!seen || seen.epoch !== ledger.epoch) return { store: now, notice: null };
  if (now.level <= seen.level) return { store: null, notice: null };
  const rank = rankOfLevel(now.level);
  return { store: now, notice: { from: seen.level, to: now.level, rankUp: rank > rankOfLevel(seen.level), rank } };
}

export interface BossDefeat {
  taskId: string;
  title: string;
  at: number;
  hits: number;
  paid: boolean;
}

/**
 * The latest boss defeat worth celebrating: at or after the epoch and the
 * cutoff, not yet noticed here and not recorded for the account.
 */
export function bossDefeat(
  data: Pick<GameData, "live" | "children">,
  ledger: Pick<Ledger, "epoch" | "bonuses">,
  cutoff: number,
  noticed: ReadonlySet<string>,
  recorded: (taskId: string) => boolean,
): BossDefeat | null {
  if (ledger.epoch === null) return null;
  const paid = new Map(ledger.bonuses.filter((b) => b.kind === "boss").map((b) => [b.key.slice(5), b.at]));
  let best: BossDefeat | null = null;
  for (const t of data.live.values()) {
    if (t.bossWeek === null) continue;
    const at = paid.get(t.id) ?? (t.done ? t.doneAt : null);
    if (at === null || at < ledger.epoch || at < cutoff || noticed.has(t.id) || recorded(t.id)) continue;
    if (!best || at > best.at) best = { taskId: t.id, title: t.title, at, hits: data.children.get(t.id)?.length ?? 0, paid: paid.has(t.id) };
  }
  return best;
}
