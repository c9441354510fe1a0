import { beforeEach, describe, expect, it } from "vitest";
import { setUndoToaster, undoLast, type ToastRequest } from "../../../../core/data/undo";
import { liveTask } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, sprintOf, writeProject, writeSprint, writeTask } from "../../testing/sprints";
import { boardSettingsSection } from "../settings";
import { carryFieldBase, carryFields, completeSprint, planCompletion } from "./completion";
import { liveSprints } from "./record";

const TODAY = "2025-03-05";
const open = () => openTestEngine({ now: () => SPRINT_NOW });
const sprintIds = (engine: Awaited<ReturnType<typeof open>>) => liveSprints(engine).map((s) => s.id);

let toasts: ToastRequest[] = [];
beforeEach(() => {
  toasts = [];
  setUndoToaster((r) => {
    toasts.push(r);
    return { dismiss: () => undefined, isShown: () => true };
  });
});

describe("carry field names", () => {
  it.each([
    ["Occ-X.Y", "carry_occ_x_y"],
    ["task_1", "carry_task_1"],
    ["x".repeat(70), "carry_" + "x".repeat(58)],
  ])("%s → %s", (id, field) => expect(carryFieldBase(id)).toBe(field));

  it("gives the second of two ids with one name a hashed tail, within 64 characters", () => {
    const long = "a".repeat(60);
    const fields = carryFields(["A.B", "a_b", "a.b", long + "1", long + "2"]);
    expect(fields.get("A.B")).toBe("carry_a_b");
    expect(fields.get("a.b")).toMatch(/^carry_a_b_[0-9a-f]{8}$/);
    expect(fields.get("a_b")).toMatch(/^carry_a_b_[0-9a-f]{8}$/);
    expect(fields.get("a.b")).not.toBe(fields.get("a_b"));
    expect(fields.get(long + "1")).toBe("carry_" + "a".repeat(58));
    expect(fields.get(long + "2")!.length).toBe(64);
    expect(new Set(fields.values()).size).toBe(5);
  });

  it("keeps the plain name for a task that already holds it, and steps aside from another's", () => {
    expect(carryFields(["a_b"], new Map([["carry_a_b", "a_b"]])).get("a_b")).toBe("carry_a_b");
    expect(carryFields(["a_b"], new Map([["carry_a_b", "A.B"]])).get("a_b")).toMatch(/^carry_a_b_[0-9a-f]{8}$/);
  });

  it("writes colliding tickets to two entries that keep their own task ids", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "s", { start: "2025-02-17", end: "2025-03-02" });
    await writeTask(engine, "A.B", { sprint_id: "s" });
    await writeTask(engine, "a_b", { sprint_id: "s", effort: "l" });
    await completeSprint(engine, s, TODAY, { rollover: "backlog" });
    expect(sprintOf(engine, "s").carried.map((c) => [c.taskId, c.points])).toEqual([
      ["A.B", 1],
      ["a_b", 3],
    ]);
  });
});

describe("completing a sprint", () => {
  it("creates the next sprint when nothing is unfinished and rollover is next", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-02-17", { start: "2025-02-17", end: "2025-03-02", name: "Sprint 1" });
    await writeTask(engine, "t", { sprint_id: s.id, done: true, done_at: SPRINT_NOW });
    const plan = await completeSprint(engine, s, TODAY);
    expect(plan.target).toBe("sprint-all-2025-03-03");
    expect(sprintIds(engine)).toEqual(["sprint-all-2025-02-17", "sprint-all-2025-03-03"]);
    expect(sprintOf(engine, "sprint-all-2025-03-03")).toMatchObject({ name: "Sprint 2", end: "2025-03-16" });
    expect(sprintOf(engine, s.id)).toMatchObject({ closedAt: SPRINT_NOW, completedOn: TODAY, end: "2025-03-02", plannedEnd: null });
    expect(toasts.at(-1)).toMatchObject({ title: "Sprint 1 completed for all projects", description: "1 ticket done" });
  });

  it("writes no next sprint when everything goes to the backlog", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-02-17", { start: "2025-02-17", end: "2025-03-02", name: "Sprint 1" });
    await writeTask(engine, "t", { sprint_id: s.id });
    const plan = await completeSprint(engine, s, TODAY, { rollover: "backlog" });
    expect(plan.target).toBeNull();
    expect(sprintIds(engine)).toEqual([s.id]);
    expect(liveTask(engine, "t")!.sprintId).toBeNull();
    expect(toasts.at(-1)!.description).toBe("0 tickets done · 1 unfinished ticket to the backlog");
  });

  it("ends early on the third day and reopens with the old end", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-03-03", { start: "2025-03-03", end: "2025-03-16", name: "Sprint 1" });
    const plan = await completeSprint(engine, s, TODAY);
    expect(plan.early).toBe(true);
    expect(sprintOf(engine, s.id)).toMatchObject({ end: TODAY, plannedEnd: "2025-03-16" });
    // The next slot still follows the planned end.
    expect(plan.next).toMatchObject({ id: "sprint-all-2025-03-17", start: "2025-03-17" });
  });

  it("moves each unfinished ticket by its own choice, subtasks included, leaving others alone", async () => {
    const engine = await open();
    await writeProject(engine, "work");
    const s = await writeSprint(engine, "sprint-all-2025-02-17", { start: "2025-02-17", end: "2025-03-02", name: "Sprint 1" });
    await writeSprint(engine, "sprint-all-2025-03-03", { start: "2025-03-03", end: "2025-03-16", name: "Sprint 2" });
    await writeTask(engine, "p", { sprint_id: s.id, project_id: "work", effort: "m" });
    await writeTask(engine, "c", { parent_id: "p", sprint_id: s.id, project_id: "work" });
    await writeTask(engine, "out", { parent_id: "p", sprint_id: null, project_id: "work" });
    await writeTask(engine, "d", { sprint_id: s.id, done: true, done_at: SPRINT_NOW });
    const plan = await completeSprint(engine, s, TODAY, { moves: new Map([["c", "backlog"]]) });
    expect(plan.target).toBe("sprint-all-2025-03-03");
    expect(["p", "c", "out", "d"].map((id) => liveTask(engine, id)!.sprintId)).toEqual(["sprint-all-2025-03-03", null, null, s.id]);
    expect(sprintOf(engine, s.id).carried).toEqual([
      { field: "carry_c", taskId: "c", projectId: "work", points: 1, to: null },
      { field: "carry_p", taskId: "p", projectId: "work", points: 2, to: "sprint-all-2025-03-03" },
    ]);
    expect(toasts.at(-1)!.description).toBe("1 ticket done · 1 unfinished ticket moved to Sprint 2 · 1 to the backlog");
  });

  it("takes the rollover setting when no choice is given", async () => {
    const engine = await open();
    await boardSettingsSection.set(engine, { sprintRollover: "backlog" });
    const s = await writeSprint(engine, "s", { start: "2025-02-17", end: "2025-03-02" });
    await writeTask(engine, "t", { sprint_id: "s" });
    expect(planCompletion(engine, s, TODAY).moves.get("t")).toBe("backlog");
    expect(planCompletion(engine, s, TODAY, { rollover: "next" }).moves.get("t")).toBe("next");
  });

  it("starts the next sprint now and shifts the ones that followed it", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-02-24", { start: "2025-02-24", end: "2025-03-09", name: "Sprint 1" });
    await writeSprint(engine, "sprint-all-2025-03-10", { start: "2025-03-10", end: "2025-03-23", name: "Sprint 2", goal: "old" });
    await writeSprint(engine, "sprint-all-2025-03-24", { start: "2025-03-24", end: "2025-04-06", name: "Sprint 3" });
    await writeSprint(engine, "sprint-all-2025-06-02", { start: "2025-06-02", end: "2025-06-15", name: "Sprint 4" });
    await writeTask(engine, "t", { sprint_id: s.id });
    const plan = await completeSprint(engine, s, TODAY, { startNext: true, goal: "Launch" });
    expect(plan.startsNow).toBe(true);
    expect(liveSprints(engine).map((x) => [x.id, x.start, x.end, x.goal])).toEqual([
      ["sprint-all-2025-02-24", "2025-02-24", "2025-03-05", ""],
      ["sprint-all-2025-03-10", "2025-03-05", "2025-03-16", "Launch"],
      ["sprint-all-2025-03-24", "2025-03-17", "2025-03-30", ""],
      ["sprint-all-2025-06-02", "2025-06-02", "2025-06-15", ""],
    ]);
    expect(toasts.at(-1)!.description).toBe("0 tickets done · 1 unfinished ticket moved to Sprint 2 · Sprint 2 starts today");
  });

  it("gives a new next sprint started now the id and name of today", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-02-24", { start: "2025-02-24", end: "2025-03-09", name: "Sprint 1" });
    const plan = await completeSprint(engine, s, TODAY, { startNext: true });
    expect(plan.next).toMatchObject({ id: "sprint-all-2025-03-05", name: "Sprint 2", start: TODAY, end: "2025-03-16", isNew: true });
    expect(sprintIds(engine)).toEqual(["sprint-all-2025-02-24", "sprint-all-2025-03-05"]);
  });

  it("undoes every cell at once: the sprint, its tickets, the new next sprint and shifted ones", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "sprint-all-2025-02-24", { start: "2025-02-24", end: "2025-03-09", name: "Sprint 1" });
    await writeSprint(engine, "sprint-all-2025-03-10", { start: "2025-03-10", end: "2025-03-23", name: "Sprint 2" });
    await writeSprint(engine, "sprint-all-2025-03-24", { start: "2025-03-24", end: "2025-04-06", name: "Sprint 3" });
    await writeTask(engine, "t", { sprint_id: s.id });
    const before = liveSprints(engine);
    await completeSprint(engine, s, TODAY, { startNext: true });
    expect(undoLast()).toBe(true);
    expect(liveSprints(engine).map((x) => [x.id, x.start, x.end, x.closedAt, x.plannedEnd, x.carried.length])).toEqual(
      before.map((x) => [x.id, x.start, x.end, null, null, 0]),
    );
    expect(liveTask(engine, "t")!.sprintId).toBe(s.id);

    const fresh = await open();
    const only = await writeSprint(fresh, "sprint-all-2025-02-17", { start: "2025-02-17", end: "2025-03-02" });
    await completeSprint(fresh, only, TODAY);
    expect(sprintIds(fresh)).toHaveLength(2);
    expect(undoLast()).toBe(true);
    expect(sprintIds(fresh)).toEqual([only.id]);
  });
});
