// @vitest-environment jsdom
// The shop: a reward still cooling down says when it is free again before
// anyone presses Buy, and pressing it anyway is refused with that reason.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { buildLedger } from "../model/ledger";
import { readRedemptions } from "../model/records";
import { createReward } from "../model/rewards";
import { adhdSection } from "../model/settings";
import { Shop } from "./Shop";

const DAY = 86400000;
const T0 = new Date(2026, 2, 10, 12).getTime();

afterEach(() => {
  cleanup();
  for (const t of toastsShown()) dismissToast(t.id);
});

async function shopWith(bought: { cooldown: number; daysAgo: number }) {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  await adhdSection.set(engine, { enabled: true, epoch: T0 - 10 * DAY });
  await engine.set("project", "p", { name: "Work", created_at: 1, deleted_at: null });
  await engine.set("task", "t", { title: "Big", project_id: "p", effort: "xl", done: true, done_at: T0 - 1000, created_at: T0 - 2000, deleted_at: null });
  const coffee = await createReward(engine, { name: "Coffee", emoji: "☕", cost: 1, tier: "small", cooldownDays: bought.cooldown });
  await createReward(engine, { name: "Walk", emoji: "🚶", cost: 1, tier: "small" });
  await engine.create("redemption", { reward_id: coffee, name: "Coffee", cost: 1, voucher: false, at: T0 - bought.daysAgo * DAY });
  render(<Shop engine={engine} ledger={buildLedger(engine, T0, { weekStart: 1 })} />);
  const card = (name: string) => screen.getByText(name).closest("li") as HTMLElement;
  return { engine, card };
}

describe("shop", () => {
  it.each([
    { cooldown: 2, daysAgo: 1, reason: "Again tomorrow" },
    { cooldown: 3, daysAgo: 1, reason: "Again in 2 days" },
    { cooldown: 2, daysAgo: 2, reason: null },
  ])("a $cooldown-day cooldown bought $daysAgo day(s) ago shows $reason", async ({ cooldown, daysAgo, reason }) => {
    const { card } = await shopWith({ cooldown, daysAgo });
    const buy = within(card("Coffee")).getByRole("button", { name: /^Buy/ });
    if (reason) {
      expect(within(card("Coffee")).getByText(reason)).toBeTruthy();
      expect(buy.className).not.toMatch(/primary/);
    } else {
      expect(within(card("Coffee")).queryByText(/^Again/)).toBeNull();
      expect(buy.className).toMatch(/primary/);
    }
    expect(within(card("Walk")).queryByText(/^Again/)).toBeNull();
  });

  it("refuses a purchase pressed during the cooldown and writes nothing", async () => {
    const { engine, card } = await shopWith({ cooldown: 2, daysAgo: 1 });
    await act(async () => {
      fireEvent.click(within(card("Coffee")).getByRole("button", { name: /^Buy/ }));
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(toastsShown().map((t) => [t.title, t.description])).toContainEqual(["Not this time", "Again tomorrow"]);
    expect(readRedemptions(engine)).toHaveLength(1);
  });
});
