// Rewards the user defines, and the three ways to redeem one: buy with coins,
// pay with a voucher, or claim a rank reward. Each redemption is one record;
// the balance is never stored, the ledger subtracts what was spent.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";
import { keyAfter, keyBetween, lastOrderKey } from "../../../lib/orderKeys";
import { daysBetween } from "../../../lib/dates/calendar";
import type { Ledger } from "./ledger";
import { firstLevelOfRank, rankName } from "./levels";
import { dayOf } from "./zoneDays";

export type Tier = "small" | "medium" | "big";
const TIERS: readonly Tier[] = ["small", "medium", "big"];

export const TIER_HINTS: Record<Tier, string> = {
  small: "Usually 20–50 🪙. A voucher buys any of these.",
  medium: "Usually 100–300 🪙: worth a good day or two.",
  big: "Usually 500 🪙 or more: worth a good week or more.",
};

export interface RewardView {
  id: string;
  name: string;
  emoji: string;
  cost: number;
  tier: Tier;
  unlockRank: number | null;
  cooldownDays: number | null;
  goal: boolean;
  order: string;
  createdAt: number;
  entity: EngineRecord;
}

const roundedNonNegative = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? Math.round(v) : null);

export function toReward(record: EngineRecord): RewardView {
  const f = record.fields;
  const cooldown = roundedNonNegative(f.cooldown_days);
  return {
    id: record.id,
    name: typeof f.name === "string" ? f.name : "Reward",
    emoji: typeof f.emoji === "string" ? f.emoji : "🎁",
    cost: roundedNonNegative(f.cost) ?? 0,
    tier: TIERS.includes(f.tier as Tier) ? (f.tier as Tier) : "small",
    unlockRank: roundedNonNegative(f.unlock_rank),
    cooldownDays: cooldown !== null && cooldown > 0 ? cooldown : null,
    goal: f.goal === true,
    order: typeof f.order === "string" ? f.order : "",
    createdAt: typeof f.created_at === "number" ? f.created_at : 0,
    entity: record,
  };
}

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export function rewardsList(engine: RecordEngine): RewardView[] {
  return engine
    .all("reward")
    .filter(isLive)
    .map(toReward)
    .sort((a, b) => byText(a.order, b.order) || byText(a.id, b.id));
}

export interface RewardFields {
  name?: string;
  emoji?: string;
  cost?: number;
  tier?: Tier;
  unlockRank?: number | null;
  cooldownDays?: number | null;
  goal?: boolean;
}

function rewardCells(fields: RewardFields): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  if (fields.name !== undefined) out.name = fields.name;
  if (fields.emoji !== undefined) out.emoji = fields.emoji;
  if (fields.cost !== undefined) out.cost = Math.max(0, Math.round(Number.isFinite(fields.cost) ? fields.cost : 0));
  if (fields.tier !== undefined) out.tier = fields.tier;
  if (fields.unlockRank !== undefined) out.unlock_rank = fields.unlockRank;
  if (fields.cooldownDays !== undefined) out.cooldown_days = fields.cooldownDays === 0 ? null : fields.cooldownDays;
  if (fields.goal !== undefined) out.goal = fields.goal;
  return out;
}

export async function createReward(engine: RecordEngine, fields: RewardFields): Promise<string> {
  const last = lastOrderKey(engine.all("reward"));
  return engine.create("reward", {
    unlock_rank: null,
    cooldown_days: null,
    goal: false,
    ...rewardCells(fields),
    order: keyBetween(last, null),
  });
}

export async function updateReward(engine: RecordEngine, id: string, fields: RewardFields): Promise<void> {
  const cells = rewardCells(fields);
  if (Object.keys(cells).length > 0) await engine.set("reward", id, cells);
}

export async function deleteReward(engine: RecordEngine, id: string): Promise<void> {
  await engine.remove("reward", id);
}

/** Puts the reward at `index` of the list without it. */
export async function moveReward(engine: RecordEngine, id: string, index: number): Promise<void> {
  const others = rewardsList(engine).filter((r) => r.id !== id);
  const at = Math.max(0, Math.min(others.length, Math.floor(index)));
  const low = others[at - 1]?.order ?? null;
  const high = others[at]?.order ?? null;
  await engine.set("reward", id, { order: keyBetween(low || null, high || null) });
}

export interface StarterReward {
  slug: string;
  emoji: string;
  name: string;
  cost: number;
  tier: Tier;
  goal?: boolean;
}

export const STARTER_PREFIX = "reward-starter-";

export const STARTER_REWARDS: readonly StarterReward[] = [
  { slug: "coffee", emoji: "☕", name: "Good coffee", cost: 30, tier: "small" },
  { slug: "episode", emoji: "📺", name: "One episode", cost: 40, tier: "small" },
  { slug: "gaming", emoji: "🎮", name: "30 min of gaming", cost: 50, tier: "small" },
  { slug: "treat", emoji: "🍫", name: "A treat", cost: 25, tier: "small" },
  { slug: "walk", emoji: "🚶", name: "Walk with music", cost: 20, tier: "small" },
  { slug: "takeout", emoji: "🍜", name: "Takeout", cost: 200, tier: "medium" },
  { slug: "movie", emoji: "🎬", name: "Movie night", cost: 250, tier: "medium" },
  { slug: "book", emoji: "📚", name: "A new book/game", cost: 300, tier: "medium" },
  { slug: "day-off", emoji: "🌴", name: "A day off", cost: 1200, tier: "big" },
  { slug: "wanted", emoji: "🎧", name: "Something I've wanted", cost: 2000, tier: "big", goal: true },
];

/** Adds the starters that never existed (a trashed one stays gone), after the user's own; resolves with how many. */
export async function seedStarterRewards(engine: RecordEngine): Promise<number> {
  const all = engine.all("reward");
  let key = lastOrderKey(all.filter((r) => !r.id.startsWith(STARTER_PREFIX))) ?? "";
  const now = engine.now();
  let created = 0;
  for (const row of STARTER_REWARDS) {
    key = key === "" ? keyBetween(null, null) : keyAfter(key);
    const id = STARTER_PREFIX + row.slug;
    if (engine.get("reward", id) || engine.isPurged("reward", id)) continue;
    await engine.set("reward", id, {
      name: row.name,
      emoji: row.emoji,
      cost: row.cost,
      tier: row.tier,
      unlock_rank: null,
      cooldown_days: null,
      goal: row.goal === true,
      order: key,
      created_at: now,
      deleted_at: null,
    });
    created++;
  }
  return created;
}

export type Refusal = "balance" | "cooldown" | "rank" | "claimed" | "voucher" | "tier" | "kind";
export type RedeemResult = { ok: true; id: string } | { ok: false; reason: Refusal };

export interface RedeemOptions {
  now?: number;
  tz?: string | null;
}

/** Whole days before the reward may be redeemed again, counted in calendar days of the zone. */
export function rewardCooldownLeft(reward: RewardView, ledger: Pick<Ledger, "redemptions">, now: number, tz: string | null = null): number {
  if (reward.cooldownDays === null) return 0;
  let latest: number | null = null;
  for (const r of ledger.redemptions) if (r.rewardId === reward.id && (latest === null || r.at > latest)) latest = r.at;
  if (latest === null) return 0;
  return Math.max(0, reward.cooldownDays - daysBetween(dayOf(latest, tz), dayOf(now, tz)));
}

function redeem(engine: RecordEngine, reward: RewardView, cost: number, voucher: boolean, at: number): Promise<string> {
  return engine.create("redemption", { reward_id: reward.id, name: reward.name, cost, voucher, at });
}

export async function buyReward(engine: RecordEngine, reward: RewardView, ledger: Ledger, options: RedeemOptions = {}): Promise<RedeemResult> {
  const now = options.now ?? engine.now();
  if (reward.unlockRank !== null) return { ok: false, reason: "kind" };
  if (ledger.balance < reward.cost) return { ok: false, reason: "balance" };
  if (rewardCooldownLeft(reward, ledger, now, options.tz ?? null) > 0) return { ok: false, reason: "cooldown" };
  return { ok: true, id: await redeem(engine, reward, reward.cost, false, now) };
}

export async function redeemVoucher(engine: RecordEngine, reward: RewardView, ledger: Ledger, options: RedeemOptions = {}): Promise<RedeemResult> {
  const now = options.now ?? engine.now();
  if (reward.unlockRank !== null) return { ok: false, reason: "kind" };
  if (reward.tier !== "small") return { ok: false, reason: "tier" };
  if (ledger.vouchers < 1) return { ok: false, reason: "voucher" };
  if (rewardCooldownLeft(reward, ledger, now, options.tz ?? null) > 0) return { ok: false, reason: "cooldown" };
  return { ok: true, id: await redeem(engine, reward, reward.cost, true, now) };
}

export async function claimReward(engine: RecordEngine, reward: RewardView, ledger: Ledger, options: RedeemOptions = {}): Promise<RedeemResult> {
  const now = options.now ?? engine.now();
  if (reward.unlockRank === null) return { ok: false, reason: "kind" };
  if (ledger.level.rank < reward.unlockRank) return { ok: false, reason: "rank" };
  if (ledger.redemptions.some((r) => r.rewardId === reward.id)) return { ok: false, reason: "claimed" };
  return { ok: true, id: await redeem(engine, reward, 0, false, now) };
}

const grouped = (n: number): string => n.toLocaleString();

export function refusalText(reason: Refusal, reward: RewardView, ledger: Ledger, now: number, tz: string | null = null): string {
  switch (reason) {
    case "balance": {
      const missing = reward.cost - ledger.balance;
      return `${grouped(missing)} more ${missing === 1 ? "coin" : "coins"} needed`;
    }
    case "cooldown": {
      const left = rewardCooldownLeft(reward, ledger, now, tz);
      return left === 1 ? "Again tomorrow" : `Again in ${grouped(left)} days`;
    }
    case "rank": {
      const rank = reward.unlockRank ?? 0;
      return `Unlocks at ${rankName(rank)} (level ${firstLevelOfRank(Math.min(rank, 6))})`;
    }
    case "claimed":
      return "Claimed";
    case "voucher":
      return "No vouchers left";
    case "tier":
      return "Vouchers buy small rewards only";
    case "kind":
      return reward.unlockRank === null ? "Bought, not claimed" : "Claimed, not bought";
  }
}
