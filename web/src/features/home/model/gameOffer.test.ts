// The ADHD-mode switch with Home's side of it: its toasts, the starter
// rewards the first time, and the one-time offer to put the game widgets on
// Home.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setUndoToaster } from "../../../core/data/undo";
import { dismissToast, toast, toastsShown } from "../../../ui/toast";
import { adhdSection, rewardsList, switchAdhd } from "../../progress";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { addGameWidgetsToHome, gameWidgetsOffer } from "./gameOffer";
import { homeWidgets } from "./layout";

beforeEach(() =>
  setUndoToaster((request) => {
    const id = toast({ title: request.title, ...(request.description === undefined ? {} : { description: request.description }) });
    return { dismiss: () => dismissToast(id), isShown: () => true };
  }),
);
afterEach(() => {
  setUndoToaster(null);
  for (const t of toastsShown()) dismissToast(t.id);
});

const last = () => toastsShown().at(-1)!;

describe("the ADHD-mode switch", () => {
  it("seeds the starters and offers Home's game widgets the first time only", async () => {
    const clock = manualClock(Date.UTC(2026, 2, 10, 9));
    const engine = await openTestEngine({ now: clock.now });
    await switchAdhd(engine, true, gameWidgetsOffer);
    expect(adhdSection.get(engine)).toMatchObject({ enabled: true, epoch: clock.now() });
    expect(rewardsList(engine)).toHaveLength(10);
    expect(last()).toMatchObject({
      title: "ADHD mode is on",
      description: "Finish a task to earn your first XP. The shop has 10 starter rewards to spend coins on.\nAdd Progress and Quests to Home?",
      duration: 15000,
    });
    expect(last().action?.label).toBe("Add to Home");
    await addGameWidgetsToHome(engine);
    expect(homeWidgets(engine).filter((w) => w.y === 0).map((w) => w.type)).toEqual(["progress", "quests"]);
    // Random version-4 ids, as every other widget gets.
    const v4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
    expect(homeWidgets(engine).filter((w) => w.y === 0).every((w) => v4.test(w.id))).toBe(true);
    expect(last()).toMatchObject({ title: "Progress and Quests added to Home", description: "At the top of Home. Move or remove them like any widget." });

    await switchAdhd(engine, false, gameWidgetsOffer);
    expect(last()).toMatchObject({ title: "ADHD mode is off", description: "Your progress is kept for when you turn it back on." });
    clock.advance(60000);
    await switchAdhd(engine, true, gameWidgetsOffer);
    expect(last()).toMatchObject({ title: "ADHD mode is on", description: "Welcome back: your progress is where you left it.", tone: "success" });
    expect(adhdSection.get(engine).epoch).toBe(clock.now() - 60000);
  });
});
