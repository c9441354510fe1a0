// Rewards: the reading of stored fields, the starter set, list moves, and
// each redemption's refusals in their order, with their words.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { zonedInstant } from "../../../lib/dates/zones";
import type { Ledger } from "./ledger";
import { levelOf, xpForLevel } from "./levels";
import type { RedemptionView } from "./records";
import {
  buyReward,
  claimReward,
  createReward,
  moveReward,
  redeemVoucher,
  refusalText,
  rewardCooldownLeft,
  rewardsList,
  seedStarterRewards,
  STARTER_REWARDS,
  toReward,
  updateReward,
  type RewardView,
} from "./rewards";

const T0 = Date.UTC(2026, 2, 10, 9, 0);

function ledger(over: { balance?: number; vouchers?: number; level?: number; redemptions?: RedemptionView[] } = {}): Ledger {
  return {
    balance: over.balance ?? 0,
    vouchers: over.vouchers ?? 0,
    level: levelOf(xpForLevel(over.level ?? 1)),
    redemptions: over.redemptions ?? [],
  } as Ledger;
}

async function open(): Promise<RecordEngine> {
  return openTestEngine({ now: manualClock(T0).now });
}

async function reward(engine: RecordEngine, fields: Parameters<typeof createReward>[1]): Promise<RewardView> {
  const id = await createReward(engine, fields);
  return toReward(engine.get("reward", id)!);
}

describe("reward records", () => {
  it("stores a rounded, non-negative cost and a cooldown of 0 as none", async () => {
    const engine = await open();
    const a = await reward(engine, { name: "A", cost: 12.6, cooldownDays: 0 });
    expect([a.cost, a.cooldownDays, a.unlockRank, a.goal, a.tier, a.emoji]).toEqual([13, null, null, false, "small", "🎁"]);
    await updateReward(engine, a.id, { cost: -5 });
    expect(toReward(engine.get("reward", a.id)!).cost).toBe(0);
  });

  it("reads bad fields as the defaults", () => {
    const r = toReward({ id: "r", type: "reward", fields: { name: 3, cost: "x", tier: "huge", unlock_rank: -1, cooldown_days: 2.4, goal: "yes" }, clocks: {} });
    expect(r).toMatchObject({ name: "Reward", emoji: "🎁", cost: 0, tier: "small", unlockRank: null, cooldownDays: 2, goal: false, order: "" });
  });

  it("seeds the ten starters after the user's own, never bringing back a trashed one", async () => {
    const engine = await open();
    const own = await reward(engine, { name: "Mine", cost: 5 });
    expect(await seedStarterRewards(engine)).toBe(10);
    expect(rewardsList(engine).map((r) => r.name)).toEqual(["Mine", ...STARTER_REWARDS.map((s) => s.name)]);
    expect(rewardsList(engine).find((r) => r.goal)?.name).toBe("Something I've wanted");
    await engine.remove("reward", "reward-starter-coffee");
    expect(await seedStarterRewards(engine)).toBe(0);
    expect(rewardsList(engine).some((r) => r.id === "reward-starter-coffee")).toBe(false);
    expect(rewardsList(engine)[0]!.id).toBe(own.id);
  });

  it("moves a reward to an index of the list without it", async () => {
    const engine = await open();
    const a = await reward(engine, { name: "a" });
    await reward(engine, { name: "b" });
    const c = await reward(engine, { name: "c" });
    await moveReward(engine, c.id, 0);
    expect(rewardsList(engine).map((r) => r.name)).toEqual(["c", "a", "b"]);
    await moveReward(engine, c.id, 99);
    expect(rewardsList(engine).map((r) => r.name)).toEqual(["a", "b", "c"]);
    await moveReward(engine, a.id, 1);
    expect(rewardsList(engine).map((r) => r.name)).toEqual(["b", "a", "c"]);
  });
});

describe("redeeming", () => {
  const redemption = (rewardId: string, at: number, over: Partial<RedemptionView> = {}): RedemptionView => ({ id: `x${at}`, rewardId, name: "R", cost: 0, voucher: false, at, ...over });

  it("refuses a purchase by kind, then balance, then cooldown, with their words", async () => {
    const engine = await open();
    const coffee = await reward(engine, { name: "Coffee", cost: 30, cooldownDays: 2 });
    const rank = await reward(engine, { name: "Trip", unlockRank: 2 });
    expect(await buyReward(engine, rank, ledger({ balance: 999 }))).toEqual({ ok: false, reason: "kind" });
    expect(refusalText("kind", rank, ledger(), T0)).toBe("Claimed, not bought");
    expect(await buyReward(engine, coffee, ledger({ balance: 29 }))).toEqual({ ok: false, reason: "balance" });
    expect(refusalText("balance", coffee, ledger({ balance: 29 }), T0)).toBe("1 more coin needed");
    expect(refusalText("balance", coffee, ledger({ balance: 10 }), T0)).toBe("20 more coins needed");
    expect(refusalText("balance", coffee, ledger({ balance: -1 }), T0)).toBe("31 more coins needed");
    const recent = ledger({ balance: 100, redemptions: [redemption(coffee.id, T0 - 3600000)] });
    expect(await buyReward(engine, coffee, recent, { now: T0, tz: "UTC" })).toEqual({ ok: false, reason: "cooldown" });
    const bought = await buyReward(engine, coffee, ledger({ balance: 30 }), { now: T0 });
    expect(bought.ok).toBe(true);
    expect(engine.get("redemption", (bought as { id: string }).id)!.fields).toMatchObject({ reward_id: coffee.id, name: "Coffee", cost: 30, voucher: false, at: T0 });
  });

  it("counts cooldowns in calendar days of the zone, whatever the hour", async () => {
    const engine = await open();
    const zone = "Europe/Berlin";
    const three = await reward(engine, { name: "Three", cost: 1, cooldownDays: 3 });
    const two = await reward(engine, { name: "Two", cost: 1, cooldownDays: 2 });
    const yesterdayEvening = zonedInstant("2026-03-09", "23:30", zone);
    const thisMorning = zonedInstant("2026-03-10", "00:15", zone);
    const l = ledger({ redemptions: [redemption(three.id, yesterdayEvening), redemption(two.id, yesterdayEvening)] });
    expect(rewardCooldownLeft(three, l, thisMorning, zone)).toBe(2);
    expect(rewardCooldownLeft(two, l, thisMorning, zone)).toBe(1);
    expect(refusalText("cooldown", two, l, thisMorning, zone)).toBe("Again tomorrow");
    expect(refusalText("cooldown", three, l, thisMorning, zone)).toBe("Again in 2 days");
    expect(rewardCooldownLeft(two, l, zonedInstant("2026-03-11", "00:01", zone), zone)).toBe(0);
  });

  it("refuses a voucher by kind, tier, vouchers left and cooldown", async () => {
    const engine = await open();
    const medium = await reward(engine, { name: "Takeout", cost: 200, tier: "medium" });
    const small = await reward(engine, { name: "Treat", cost: 25 });
    expect(await redeemVoucher(engine, medium, ledger({ vouchers: 3 }))).toEqual({ ok: false, reason: "tier" });
    expect(refusalText("tier", medium, ledger(), T0)).toBe("Vouchers buy small rewards only");
    expect(await redeemVoucher(engine, small, ledger({ vouchers: 0 }))).toEqual({ ok: false, reason: "voucher" });
    expect(refusalText("voucher", small, ledger(), T0)).toBe("No vouchers left");
    const used = await redeemVoucher(engine, small, ledger({ vouchers: 1 }), { now: T0 });
    expect(engine.get("redemption", (used as { id: string }).id)!.fields).toMatchObject({ cost: 25, voucher: true });
  });

  it("claims a rank reward once the rank is reached, once per epoch", async () => {
    const engine = await open();
    const coin = await reward(engine, { name: "Coffee", cost: 30 });
    const marker = await reward(engine, { name: "Trip", unlockRank: 2 });
    expect(await claimReward(engine, coin, ledger({ level: 20 }))).toEqual({ ok: false, reason: "kind" });
    expect(refusalText("kind", coin, ledger(), T0)).toBe("Bought, not claimed");
    expect(await claimReward(engine, marker, ledger({ level: 10 }))).toEqual({ ok: false, reason: "rank" });
    expect(refusalText("rank", marker, ledger(), T0)).toBe("Unlocks at Marker (level 11)");
    expect((await claimReward(engine, marker, ledger({ level: 11 }))).ok).toBe(true);
    expect(await claimReward(engine, marker, ledger({ level: 11, redemptions: [redemption(marker.id, T0)] }))).toEqual({ ok: false, reason: "claimed" });
    expect(refusalText("claimed", marker, ledger(), T0)).toBe("Claimed");
  });
});
