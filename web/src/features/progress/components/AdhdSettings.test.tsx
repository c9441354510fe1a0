// @vitest-environment jsdom
// The ADHD mode settings page: only the switch while off; turning it on
// shows the rows; a value typed or picked is stored at once with "Saved",
// one out of bounds is not; resetting progress asks first and moves only
// the epoch.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { dismissToast, toastsShown } from "../../../ui/toast";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { adhdSection } from "../model/settings";
import { AdhdSettings } from "./AdhdSettings";
import { adhdInSettings } from "./adhdInSettings";
import { InSettings } from "../../settings/testing";

const T0 = Date.UTC(2026, 2, 10, 9);

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  for (const t of toastsShown()) dismissToast(t.id);
});

async function pageWith(stored: Partial<Parameters<typeof adhdSection.set>[1]>) {
  const clock = manualClock(T0);
  const engine = await openTestEngine({ now: clock.now });
  if (Object.keys(stored).length > 0) await adhdSection.set(engine, stored);
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <InSettings sections={[adhdInSettings()]}>
          <AdhdSettings />
        </InSettings>
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  return { engine, clock };
}

/** Lets the write land and the throttled re-render run. */
const settle = () => act(() => new Promise((r) => setTimeout(r, 300)));
const rowOf = (id: string) => document.getElementById(`settings-${id}`)!;
const rowIds = () => [...document.querySelectorAll("[data-settings-row]")].map((e) => e.getAttribute("data-settings-row"));

describe("ADHD mode settings", () => {
  it("shows only the switch while never turned on, and the rows once it is", async () => {
    const { engine } = await pageWith({});
    expect(rowIds()).toEqual(["adhd-mode"]);
    fireEvent.click(screen.getByRole("switch", { name: "Turn on ADHD mode" }));
    await settle();
    expect(adhdSection.get(engine)).toMatchObject({ enabled: true, epoch: T0 });
    expect(toastsShown().at(-1)?.title).toBe("ADHD mode is on");
    expect(screen.getByRole("link", { name: "see your progress" }).getAttribute("href")).toBe("/progress");
    expect(rowIds()).toEqual(["adhd-mode", "celebrations", "sound", "daily-goal", "quests", "drops", "focus-length", "good-week", "inbox-xp", "reset-progress"]);
  });

  it("keeps progress but hides the game's rows when turned off", async () => {
    const { engine } = await pageWith({ enabled: true, epoch: T0 - 1000 });
    fireEvent.click(screen.getByRole("switch", { name: "Turn on ADHD mode" }));
    await settle();
    expect(adhdSection.get(engine)).toMatchObject({ enabled: false, epoch: T0 - 1000 });
    expect(toastsShown().at(-1)).toMatchObject({ title: "ADHD mode is off", description: "Your progress is kept for when you turn it back on." });
    expect(rowIds()).toEqual(["adhd-mode", "reset-progress"]);
  });

  it("stores a picked celebration at once and says Saved on that row only", async () => {
    const { engine } = await pageWith({ enabled: true, epoch: T0 - 1000 });
    fireEvent.click(screen.getByRole("radio", { name: "Big" }));
    await settle();
    expect(adhdSection.get(engine).celebrate).toBe("big");
    expect(within(rowOf("celebrations")).getByText("Saved")).toBeTruthy();
    expect(within(rowOf("sound")).queryByText("Saved")).toBeNull();
  });

  it("stores a custom daily goal only when it is within bounds, and Auto stores 0", async () => {
    const { engine } = await pageWith({ enabled: true, epoch: T0 - 1000 });
    fireEvent.click(screen.getByRole("radio", { name: "Custom" }));
    await settle();
    expect(adhdSection.get(engine).dailyGoal).toBe(50);
    const field = () => screen.getByRole("spinbutton", { name: "Daily goal" });
    expect((field() as HTMLInputElement).value).toBe("50");

    fireEvent.change(field(), { target: { value: "5" } });
    await settle();
    expect(adhdSection.get(engine).dailyGoal).toBe(50);
    expect(field().getAttribute("aria-invalid")).toBe("true");
    fireEvent.blur(field());
    expect((field() as HTMLInputElement).value).toBe("50");

    fireEvent.change(field(), { target: { value: "1000" } });
    await settle();
    expect(adhdSection.get(engine).dailyGoal).toBe(1000);
    expect(within(rowOf("daily-goal")).getByText("Saved")).toBeTruthy();

    fireEvent.click(screen.getByRole("radio", { name: "Auto" }));
    await settle();
    expect(adhdSection.get(engine).dailyGoal).toBe(0);
    expect(screen.queryByRole("spinbutton", { name: "Daily goal" })).toBeNull();
  });

  it("shows a focus length changed on another device in its field", async () => {
    const { engine } = await pageWith({ enabled: true, epoch: T0 - 1000 });
    await act(() => adhdSection.set(engine, { focusMinutes: 45 }));
    await settle();
    expect((screen.getByRole("spinbutton", { name: "Focus length" }) as HTMLInputElement).value).toBe("45");
    expect(within(rowOf("focus-length")).getByText("Saved")).toBeTruthy();
  });

  it("resets progress only after confirming, moving the epoch to now", async () => {
    const { engine, clock } = await pageWith({ enabled: true, epoch: T0 - 86_400_000, dailyGoal: 80 });
    const open = () => fireEvent.click(within(rowOf("reset-progress")).getByRole("button", { name: "Reset progress…" }));
    open();
    const dialog = await screen.findByRole("alertdialog", { name: "Reset progress?" });
    expect(dialog.textContent).toContain("Your XP, level, coins, quests and streak start again from zero, on every device. Your tasks and rewards stay. This can’t be undone.");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await settle();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(adhdSection.get(engine).epoch).toBe(T0 - 86_400_000);

    clock.advance(60_000);
    open();
    fireEvent.click(within(await screen.findByRole("alertdialog")).getByRole("button", { name: "Reset progress" }));
    await settle();
    expect(adhdSection.get(engine)).toMatchObject({ epoch: T0 + 60_000, enabled: true, dailyGoal: 80 });
    expect(toastsShown().at(-1)).toMatchObject({ title: "Progress reset", description: "A fresh start: level 1, zero coins.", tone: "success" });
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("has no reset while there is no progress to reset", async () => {
    await pageWith({ enabled: false });
    expect(screen.queryByRole("button", { name: "Reset progress…" })).toBeNull();
  });
});
