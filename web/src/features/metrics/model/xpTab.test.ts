import { describe, expect, it } from "vitest";
import type { Ledger, RedemptionView } from "../../progress";
import { rewardsBought } from "./xpTab";

const r = (rewardId: string | null, name: string, cost: number, voucher = false): RedemptionView => ({ id: `${name}${cost}`, rewardId, name, cost, voucher, at: 1 });

describe("rewards bought", () => {
  it("groups by reward, else by name, most often first, then by name; vouchers pay no coins", () => {
    const ledger = { redemptions: [r("a", "Tea", 10), r("a", "Tea (renamed)", 10, true), r(null, "Walk", 5), r(null, "Walk", 5), r(null, "Book", 40), r("b", "Cake", 30)] } as unknown as Ledger;
    expect(rewardsBought(ledger)).toEqual([
      { name: "Tea", count: 2, coins: 10, vouchers: 1 },
      { name: "Walk", count: 2, coins: 10, vouchers: 0 },
      { name: "Book", count: 1, coins: 40, vouchers: 0 },
      { name: "Cake", count: 1, coins: 30, vouchers: 0 },
    ]);
  });
});

describe("coins by week", () => {
  it("counts awards on their day, bonuses on their instant's day, and spending without vouchers", async () => {
    const { coinWeeks } = await import("./xpTab");
    const now = new Date(2026, 2, 12, 12).getTime();
    const at = (d: number) => new Date(2026, 2, d, 10).getTime();
    const award = (day: string, coins: number) => ({ day, coins, xp: 0, occurrence: { taskId: "t", inbox: true, projectId: null } });
    const ledger = {
      awards: [award("2026-03-09", 5), award("2026-03-02", 3)],
      bonuses: [{ key: "quest:x", kind: "quest", label: "", coins: 10, at: at(10) }],
      redemptions: [r(null, "Tea", 7), { ...r(null, "Cake", 30, true) }].map((x) => ({ ...x, at: at(11) })),
      today: { date: "2026-03-12" },
    } as unknown as Ledger;
    const weeks = coinWeeks(ledger, now, undefined, 1);
    expect(weeks.weeks.slice(-2)).toEqual(["2026-03-02", "2026-03-09"]);
    expect(weeks.earned.slice(-2)).toEqual([3, 15]);
    expect(weeks.spent.slice(-2)).toEqual([0, 7]);
  });
});
