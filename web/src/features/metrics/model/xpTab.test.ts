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
