import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { datePreferences, setDatePreferences } from "../../../../lib/dates/format";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, writeSprint, writeTask } from "../../testing/sprints";
import { planCompletion } from "./completion";
import type { Sprint } from "./record";
import { completionLine, pickAfterCompletion, sprintState } from "./texts";

const preferencesBefore = { ...datePreferences() };
beforeAll(() => setDatePreferences({ dateFormat: "iso" }));
afterAll(() => setDatePreferences(preferencesBefore));

const TODAY = "2025-03-05";
const base: Sprint = { id: "s", boardId: "all", shared: true, name: "S", start: "2025-03-03", end: "2025-03-16", goal: "", closedAt: null, completedOn: null, plannedEnd: null, mergedInto: null, carried: [], live: true };

describe("sprint texts", () => {
  it.each<[string, Partial<Sprint>, string, string]>([
    ["running", {}, "running", "12 days left"],
    ["on its last day", { end: TODAY }, "running", "1 day left"],
    ["past its end", { end: "2025-03-04" }, "ended", "Ended — complete it to move unfinished tickets on"],
    ["starting tomorrow", { start: "2025-03-06" }, "future", "Starts tomorrow"],
    ["starting later", { start: "2025-03-10" }, "future", "Starts 2025-03-10"],
    ["completed early", { closedAt: 1, completedOn: "2025-03-04", end: "2025-03-04", plannedEnd: "2025-03-16" }, "closed", "Completed yesterday (early)"],
    ["completed", { closedAt: 1, completedOn: TODAY }, "closed", "Completed today"],
  ])("%s", (_, patch, kind, text) => expect(sprintState({ ...base, ...patch }, TODAY)).toEqual({ kind, text }));

  it("words the completion dialog's line and picks where the board goes after", async () => {
    const engine = await openTestEngine({ now: () => SPRINT_NOW });
    const empty = await writeSprint(engine, "e", { start: "2025-03-03", end: "2025-03-16" });
    expect(completionLine(planCompletion(engine, empty, TODAY), TODAY)).toBe("2025-03-03 – 2025-03-16 · ending 11 days early · There are no tickets in it.");
    expect(pickAfterCompletion(planCompletion(engine, empty, TODAY, { rollover: "backlog" }))).toBe("active");

    const s = await writeSprint(engine, "s", { start: "2025-02-17", end: "2025-03-02" });
    await writeTask(engine, "a", { sprint_id: "s", effort: "l" });
    expect(completionLine(planCompletion(engine, s, TODAY), TODAY)).toBe("2025-02-17 – 2025-03-02 · Nothing finished yet — 1 ticket is unfinished.");
    await writeTask(engine, "b", { sprint_id: "s", done: true, done_at: SPRINT_NOW });
    const plan = planCompletion(engine, s, TODAY);
    expect(completionLine(plan, TODAY)).toBe("2025-02-17 – 2025-03-02 · You finished 1 of 2 tickets (1 pt of 4 pts).");
    expect(pickAfterCompletion(plan)).toBe(plan.next.id);
    expect(pickAfterCompletion(planCompletion(engine, s, TODAY, { rollover: "backlog" }))).toBe("backlog");
    // The next sprint ("e") runs already, so it cannot start now.
    expect(pickAfterCompletion(planCompletion(engine, s, TODAY, { startNext: true }))).toBe("e");
    const later = await writeSprint(engine, "later", { start: "2025-03-17", end: "2025-03-30" });
    expect(pickAfterCompletion(planCompletion(engine, empty, TODAY, { startNext: true }))).toBe("active");
    expect(planCompletion(engine, empty, TODAY, { startNext: true }).next.id).toBe(later.id);
  });
});
