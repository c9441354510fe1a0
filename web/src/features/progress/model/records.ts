// The game's own synced records read through checked views: focus sessions,
// redemptions and the older `completion` records kept for their history.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";

export type SessionKind = "five" | "focus" | "break" | "manual";
export const SESSION_KINDS: readonly SessionKind[] = ["five", "focus", "break", "manual"];

export interface SessionView {
  id: string;
  taskId: string | null;
  start: number;
  /** null while running. */
  end: number | null;
  kind: SessionKind;
  planned: number | null;
  createdAt: number;
  entity: EngineRecord;
}

const num = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);
const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export function toSession(record: EngineRecord): SessionView {
  const f = record.fields;
  const start = num(f.start) ?? 0;
  const end = f.end === null || f.end === undefined ? null : (num(f.end) ?? start);
  const kind = SESSION_KINDS.includes(f.kind as SessionKind) ? (f.kind as SessionKind) : "manual";
  const planned = num(f.planned);
  return {
    id: record.id,
    taskId: typeof f.task_id === "string" ? f.task_id : null,
    start,
    end,
    kind,
    planned: planned !== null && planned > 0 ? planned : null,
    createdAt: num(f.created_at) ?? 0,
    entity: record,
  };
}

/** Live sessions by start, then id. */
export function readSessions(engine: RecordEngine): SessionView[] {
  return engine
    .all("session")
    .filter(isLive)
    .map(toSession)
    .sort((a, b) => a.start - b.start || byText(a.id, b.id));
}

export interface RedemptionView {
  id: string;
  rewardId: string | null;
  name: string;
  cost: number;
  voucher: boolean;
  at: number;
}

export function toRedemption(record: EngineRecord): RedemptionView {
  const f = record.fields;
  const cost = num(f.cost);
  return {
    id: record.id,
    rewardId: typeof f.reward_id === "string" ? f.reward_id : null,
    name: typeof f.name === "string" ? f.name : "Reward",
    cost: cost !== null && cost > 0 ? cost : 0,
    voucher: f.voucher === true,
    at: num(f.at) ?? num(f.created_at) ?? 0,
  };
}

/** Live redemptions by `at`, then id. */
export function readRedemptions(engine: RecordEngine): RedemptionView[] {
  return engine
    .all("redemption")
    .filter(isLive)
    .map(toRedemption)
    .sort((a, b) => a.at - b.at || byText(a.id, b.id));
}
