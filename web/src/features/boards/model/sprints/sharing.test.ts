import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { addDays } from "../../../../lib/dates/calendar";
import { seededRandom, testSeed } from "../../../../lib/random";
import { liveTask } from "../../../tasks";
import { exchange, openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, sprintOf, writeProject, writeSprint, writeTask } from "../../testing/sprints";
import { boardSettings, boardSettingsSection } from "../settings";
import { completeSprint } from "./completion";
import { autoCreateSprint } from "./operations";
import { activeSprint, isOpen, liveSprints, sharedSprints } from "./record";
import { NO_SLOT, planSharing, runSharingPass, shareSprints } from "./sharing";

const TODAY = "2025-03-05";
const open = (device?: string) => openTestEngine({ now: () => SPRINT_NOW, ...(device ? { device } : {}) });

async function boards(engine: RecordEngine) {
  await writeProject(engine, "home");
  await writeProject(engine, "work");
}

describe("sharing board sprints", () => {
  it("folds equal dates on two boards into one shared sprint, with their tickets", async () => {
    const engine = await open();
    await boards(engine);
    await writeSprint(engine, "s-home", { board_id: "home", name: "Kitchen", start: "2025-03-03", end: "2025-03-16", goal: "Tiles" });
    await writeSprint(engine, "s-work", { board_id: "work", name: "Kitchen", start: "2025-03-03", end: "2025-03-16", goal: "Launch" });
    await writeTask(engine, "h", { project_id: "home", sprint_id: "s-home" });
    await writeTask(engine, "w", { project_id: "work", sprint_id: "s-work" });
    await writeTask(engine, "stray", { project_id: "work", sprint_id: "s-home" });
    await engine.set("completion", "c1", { task_id: "old", done_at: SPRINT_NOW, sprint_id: "s-work", deleted_at: null });
    await shareSprints(engine, TODAY);

    const shared = sharedSprints(liveSprints(engine));
    expect(shared.map((s) => [s.id, s.name, s.start, s.end, s.goal])).toEqual([["sprint-all-2025-03-03", "Kitchen", "2025-03-03", "2025-03-16", "Tiles · Launch"]]);
    expect(sprintOf(engine, "s-home")).toMatchObject({ boardId: "home", mergedInto: "sprint-all-2025-03-03", closedAt: SPRINT_NOW });
    expect(["h", "w", "stray"].map((id) => liveTask(engine, id)!.sprintId)).toEqual(["sprint-all-2025-03-03", "sprint-all-2025-03-03", "s-home"]);
    expect(engine.get("completion", "c1")!.fields.sprint_id).toBe("sprint-all-2025-03-03");
    expect(boardSettings(engine).sprintsSharedAt).toBe(SPRINT_NOW);
  });

  it("joins the shared sprint that holds a board sprint's middle day, and lays new ones on the cadence", async () => {
    const engine = await open();
    await boards(engine);
    await writeSprint(engine, "sprint-all-2025-03-03", { name: "Sprint 1", start: "2025-03-03", end: "2025-03-16" });
    await writeSprint(engine, "a", { board_id: "home", name: "A", start: "2025-03-10", end: "2025-03-20" });
    await writeSprint(engine, "b", { board_id: "work", name: "B", start: "2025-03-15", end: "2025-03-28" });
    await writeSprint(engine, "c", { board_id: "work", name: "C", start: "2025-04-20", end: "2025-04-21" });
    await shareSprints(engine, TODAY);
    expect(sharedSprints(liveSprints(engine)).map((s) => [s.id, s.name, s.start, s.end])).toEqual([
      ["sprint-all-2025-03-03", "Sprint 1", "2025-03-03", "2025-03-16"],
      ["sprint-all-2025-03-17", "B", "2025-03-17", "2025-03-30"],
      ["sprint-all-2025-04-14", "C", "2025-04-14", "2025-04-27"],
    ]);
    expect(["a", "b", "c"].map((id) => sprintOf(engine, id).mergedInto)).toEqual(["sprint-all-2025-03-03", "sprint-all-2025-03-17", "sprint-all-2025-04-14"]);
  });

  it("steps past closed shared sprints to the day after them", async () => {
    const engine = await open();
    await boards(engine);
    await writeSprint(engine, "sprint-all-2025-03-03", { start: "2025-03-03", end: "2025-03-05", planned_end: "2025-03-16", closed_at: SPRINT_NOW });
    await writeSprint(engine, "a", { board_id: "home", start: "2025-03-03", end: "2025-03-16" });
    const plan = planSharing(engine, TODAY);
    expect(plan.slots.map((s) => [s.id, s.start, s.end])).toEqual([["sprint-all-2025-03-17", "2025-03-17", "2025-03-30"]]);
  });

  it("plans the first slot from the dates most board sprints running today share", async () => {
    const engine = await open();
    await boards(engine);
    await writeSprint(engine, "a", { board_id: "home", start: "2025-03-04", end: "2025-03-13" });
    await writeSprint(engine, "b", { board_id: "work", start: "2025-03-04", end: "2025-03-13" });
    await writeSprint(engine, "c", { board_id: "inbox", start: "2025-03-01", end: "2025-03-20" });
    expect(planSharing(engine, TODAY).slots[0]).toMatchObject({ id: "sprint-all-2025-03-04", start: "2025-03-04", end: "2025-03-13" });
  });

  it("only sets the stamp when there is nothing to fold, then stays quiet", async () => {
    const engine = await open();
    await shareSprints(engine, TODAY);
    expect(boardSettings(engine).sprintsSharedAt).toBe(SPRINT_NOW);
    const version = engine.recordsVersion;
    await shareSprints(engine, TODAY);
    expect(engine.recordsVersion).toBe(version);
  });

  it("moves tickets that still name an already merged sprint", async () => {
    const engine = await open();
    await boards(engine);
    await boardSettingsSection.set(engine, { sprintsSharedAt: 1 });
    await writeSprint(engine, "sprint-all-2025-03-03", { start: "2025-03-03", end: "2025-03-16" });
    await writeSprint(engine, "old", { board_id: "home", start: "2025-03-03", end: "2025-03-16", merged_into: "sprint-all-2025-03-03", closed_at: 1 });
    await writeTask(engine, "late", { project_id: "home", sprint_id: "old" });
    await shareSprints(engine, TODAY);
    expect(liveTask(engine, "late")!.sprintId).toBe("sprint-all-2025-03-03");
  });

  it("gives up after a thousand steps", async () => {
    const engine = await open();
    await boards(engine);
    await boardSettingsSection.set(engine, { sprintLengthDays: 1 });
    await writeSprint(engine, "sprint-all-2020-01-01", { start: "2020-01-01", end: "2020-01-01", closed_at: 1 });
    await writeSprint(engine, "far", { board_id: "home", start: "2025-03-05", end: "2025-03-05" });
    await expect(shareSprints(engine, TODAY)).rejects.toThrow(NO_SLOT);
    expect(sprintOf(engine, "far").mergedInto).toBeNull();
  });

  it("shares one pass between triggers", async () => {
    const engine = await open();
    expect(runSharingPass(engine, TODAY)).toBe(runSharingPass(engine, TODAY));
    await runSharingPass(engine, TODAY);
  });
});

describe("two devices", () => {
  it("keep a slot's sprint closed when one completes it while the other creates it", async () => {
    const a = await open();
    // The other device's clock runs a minute later, so its writes win.
    const b = await openTestEngine({ now: () => SPRINT_NOW + 60_000 });
    const id = await autoCreateSprint(a, "2025-03-31");
    expect(await autoCreateSprint(b, "2025-03-31")).toBe(id);
    await completeSprint(a, sprintOf(a, id!), "2025-03-31", { startNext: true });
    exchange(a, b);
    exchange(b, a);
    for (const e of [a, b]) {
      expect(sprintOf(e, id!).closedAt).toBe(SPRINT_NOW);
      const openShared = sharedSprints(liveSprints(e)).filter(isOpen);
      expect(openShared.map((s) => s.start)).toEqual(["2025-03-31"]);
    }
  });

  it("keep a slot's sprint deleted when one deletes it while the other creates it", async () => {
    const a = await open();
    const b = await openTestEngine({ now: () => SPRINT_NOW + 60_000 });
    const id = (await autoCreateSprint(a, TODAY))!;
    await a.set("sprint", id, { deleted_at: SPRINT_NOW });
    await autoCreateSprint(b, TODAY);
    exchange(a, b);
    exchange(b, a);
    for (const e of [a, b]) expect(liveSprints(e).map((s) => s.id)).toEqual([]);
  });

  it("converge on one sprint per slot whatever the order", async () => {
    const seed = testSeed("sprints converge");
    const rng = seededRandom(seed);
    for (let round = 0; round < 20; round++) {
      const a = await open();
      const b = await open();
      for (const e of [a, b]) {
        await boards(e);
        await writeSprint(e, `legacy-${rng.int(0, 3)}`, { board_id: rng.pick(["home", "work", "inbox"]), start: "2025-02-24", end: "2025-03-09" });
      }
      await writeTask(a, "t1", { project_id: "home", sprint_id: "legacy-0" });
      await writeTask(b, "t2", { project_id: "work", sprint_id: "legacy-1" });
      let today = TODAY;
      for (let step = 0; step < 12; step++) {
        const e = rng.pick([a, b]);
        switch (rng.int(0, 4)) {
          case 0:
            await autoCreateSprint(e, today);
            break;
          case 1:
            await shareSprints(e, today).catch(() => undefined);
            break;
          case 2: {
            const running = activeSprint(sharedSprints(liveSprints(e)), today);
            if (running) await completeSprint(e, running, today, { startNext: rng.int(0, 1) === 1 });
            break;
          }
          case 3:
            today = addDays(today, rng.int(1, 9));
            break;
          default:
            exchange(a, b);
            exchange(b, a);
        }
      }
      exchange(a, b);
      exchange(b, a);
      for (const e of [a, b]) {
        await shareSprints(e, today);
        await autoCreateSprint(e, today);
      }
      exchange(a, b);
      exchange(b, a);
      const view = (e: RecordEngine) => liveSprints(e).map((s) => [s.id, s.start, s.end, s.closedAt === null, s.mergedInto]);
      expect(view(a), `seed ${seed} round ${round}`).toEqual(view(b));
      const openShared = sharedSprints(liveSprints(a)).filter(isOpen);
      expect(new Set(openShared.map((s) => s.start)).size, `seed ${seed} round ${round}`).toBe(openShared.length);
      expect(liveSprints(a).filter((s) => !s.shared && isOpen(s) && s.mergedInto === null), `seed ${seed}`).toEqual([]);
    }
  });
});
