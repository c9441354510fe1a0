import { describe, expect, it } from "vitest";
import { exchange, openTestEngine } from "../../../tasks/testing/engine";
import { liveTask } from "../../../tasks";
import { boardSettingsSection } from "../settings";
import { autoCreateSprint, createSprint, reopenSprint, setTaskSprint, startSprintNow, updateSprint } from "./operations";
import { SPRINT_TYPE, liveSprints, toSprint, type Sprint } from "./record";
import { SPRINT_NOW, sprintOf, writeSprint, writeTask } from "../../testing/sprints";

const NOW = SPRINT_NOW;
const TODAY = "2025-03-05";
const open = () => openTestEngine({ now: () => NOW });
const task = writeTask;

describe("the sprint record", () => {
  it.each<[string, Record<string, unknown>, string, Partial<Sprint>]>([
    ["a shared id without a board", { start: "2025-03-03", end: "2025-03-16" }, "sprint-all-2025-03-03", { boardId: "all", shared: true }],
    ["another id without a board", { start: "2025-03-03", end: "2025-03-16" }, "s-old", { boardId: "inbox", shared: false }],
    ["no start: the end", { end: "2025-03-16" }, "x", { start: "2025-03-16", end: "2025-03-16" }],
    ["no dates", {}, "x", { start: "1970-01-01", end: "1970-01-01" }],
    ["an end before the start", { start: "2025-03-03", end: "2025-03-01" }, "x", { start: "2025-03-03", end: "2025-03-03" }],
    ["a blank name", { name: "  " }, "x", { name: "Sprint" }],
  ])("%s", (_, fields, id, expected) => {
    expect(toSprint({ id, type: SPRINT_TYPE, fields, clocks: {} })).toMatchObject(expected);
  });

  it("reads carry entries with a task id, sorted, points made safe", () => {
    const s = toSprint({
      id: "x",
      type: SPRINT_TYPE,
      fields: {
        carry_b: { task_id: "b", project_id: null, points: -2, to: null },
        carry_a: { task_id: "a", project_id: "p", points: 3, to: "s2" },
        carry_c: { project_id: null },
        carry_d: "broken",
      },
      clocks: {},
    });
    expect(s.carried.map((c) => [c.taskId, c.points, c.to])).toEqual([
      ["a", 3, "s2"],
      ["b", 0, null],
    ]);
  });
});

describe("creating sprints", () => {
  it("puts the first in the current slot and the next after it, on the cadence", async () => {
    const engine = await open();
    const first = await createSprint(engine, {}, TODAY);
    const second = await createSprint(engine, {}, TODAY);
    expect([first, second]).toEqual(["sprint-all-2025-03-03", "sprint-all-2025-03-17"]);
    expect(liveSprints(engine).map((s) => [s.name, s.start, s.end, s.boardId])).toEqual([
      ["Sprint 1", "2025-03-03", "2025-03-16", "all"],
      ["Sprint 2", "2025-03-17", "2025-03-30", "all"],
    ]);
  });

  it("takes a fresh id when the start's id is taken, even by a deleted sprint", async () => {
    const engine = await open();
    await writeSprint(engine, "sprint-all-2025-03-10", { start: "2025-03-10", end: "2025-03-12", deleted_at: NOW });
    expect(await createSprint(engine, { start: "2025-03-10" }, TODAY)).toBe("sprint-all-2025-03-10-2");
    expect(await createSprint(engine, { start: "2025-03-10", end: "2025-03-01" }, TODAY)).toBe("sprint-all-2025-03-10-3");
    expect(sprintOf(engine, "sprint-all-2025-03-10-2").end).toBe("2025-03-23");
    expect(sprintOf(engine, "sprint-all-2025-03-10-3").end).toBe("2025-03-10");
  });

  it("creates automatically only when nothing runs and the slot is free", async () => {
    const engine = await open();
    expect(await autoCreateSprint(engine, TODAY)).toBe("sprint-all-2025-03-03");
    expect(await autoCreateSprint(engine, TODAY)).toBeNull();
    expect(await autoCreateSprint(engine, "2025-03-17")).toBe("sprint-all-2025-03-17");
    await engine.set(SPRINT_TYPE, "sprint-all-2025-03-17", { deleted_at: NOW });
    expect(await autoCreateSprint(engine, "2025-03-18")).toBeNull();
  });

  it("does nothing automatically when switched off, or when a later sprint is open", async () => {
    const off = await open();
    await boardSettingsSection.set(off, { sprintAutoCreate: false });
    expect(await autoCreateSprint(off, TODAY)).toBeNull();
    const later = await open();
    await writeSprint(later, "future", { start: "2025-04-01", end: "2025-04-10" });
    expect(await autoCreateSprint(later, TODAY)).toBeNull();
  });

  it("makes one sprint when two devices create the next slot independently", async () => {
    const a = await open();
    const b = await open();
    await autoCreateSprint(a, TODAY);
    await autoCreateSprint(b, TODAY);
    exchange(a, b);
    exchange(b, a);
    expect(liveSprints(a).map((s) => s.id)).toEqual(["sprint-all-2025-03-03"]);
    expect(liveSprints(b).map((s) => [s.id, s.name])).toEqual([["sprint-all-2025-03-03", "Sprint 1"]]);
  });
});

describe("editing sprints", () => {
  it.each<[string, Record<string, string>, [string, string]]>([
    ["both dates", { start: "2025-03-04", end: "2025-03-20" }, ["2025-03-04", "2025-03-20"]],
    ["a start after the end", { start: "2025-03-20" }, ["2025-03-03", "2025-03-16"]],
    ["an end before the start", { end: "2025-03-01" }, ["2025-03-03", "2025-03-16"]],
    ["a start after the end, with a later end", { start: "2025-03-20", end: "2025-03-30" }, ["2025-03-20", "2025-03-30"]],
    ["not a real day", { end: "2025-02-30" }, ["2025-03-03", "2025-03-16"]],
    ["a year out of range", { start: "1999-03-01" }, ["2025-03-03", "2025-03-16"]],
    ["not a date", { start: "soon" }, ["2025-03-03", "2025-03-16"]],
  ])("%s", async (_, patch, [start, end]) => {
    const engine = await open();
    const s = await writeSprint(engine, "s", { start: "2025-03-03", end: "2025-03-16" });
    await updateSprint(engine, s, patch);
    expect([sprintOf(engine, "s").start, sprintOf(engine, "s").end]).toEqual([start, end]);
  });

  it("keeps the name when a blank one is given, and sets the goal", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "s", { start: "2025-03-03", end: "2025-03-16", name: "Alpha" });
    await updateSprint(engine, s, { name: "  ", goal: "Ship it" });
    expect(sprintOf(engine, "s")).toMatchObject({ name: "Alpha", goal: "Ship it" });
  });

  it("reopens with the end it had before ending early", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "s", { start: "2025-03-03", end: "2025-03-05", planned_end: "2025-03-16", closed_at: NOW, completed_on: TODAY });
    await reopenSprint(engine, s);
    expect(sprintOf(engine, "s")).toMatchObject({ end: "2025-03-16", plannedEnd: null, closedAt: null, completedOn: null });
  });
});

describe("planning tasks", () => {
  it("moves open descendants that were in the task's sprint along", async () => {
    const engine = await open();
    const parent = await task(engine, "p", { sprint_id: "s1" });
    await task(engine, "c1", { parent_id: "p", sprint_id: "s1" });
    await task(engine, "c2", { parent_id: "p", sprint_id: "s1", done: true, done_at: NOW });
    await task(engine, "c3", { parent_id: "p", sprint_id: "other" });
    await task(engine, "g", { parent_id: "c1", sprint_id: "s1" });
    await setTaskSprint(engine, parent, "s2");
    expect(["p", "c1", "c2", "c3", "g"].map((id) => liveTask(engine, id)!.sprintId)).toEqual(["s2", "s2", "s1", "other", "s2"]);
    await setTaskSprint(engine, liveTask(engine, "p")!, null);
    expect(["p", "c1", "g"].map((id) => liveTask(engine, id)!.sprintId)).toEqual([null, null, null]);
  });
});

describe("starting a sprint now", () => {
  it("moves its start to today and shifts the sprints that followed it", async () => {
    const engine = await open();
    const next = await writeSprint(engine, "sprint-all-2025-03-10", { start: "2025-03-10", end: "2025-03-23" });
    await writeSprint(engine, "sprint-all-2025-03-24", { start: "2025-03-24", end: "2025-04-06" });
    await writeSprint(engine, "far", { start: "2025-05-05", end: "2025-05-18" });
    expect(await startSprintNow(engine, next, TODAY)).toBe(true);
    expect(liveSprints(engine).map((s) => [s.id, s.start, s.end])).toEqual([
      ["sprint-all-2025-03-10", "2025-03-05", "2025-03-16"],
      ["sprint-all-2025-03-24", "2025-03-17", "2025-03-30"],
      ["far", "2025-05-05", "2025-05-18"],
    ]);
  });

  it("refuses a sprint that has begun", async () => {
    const engine = await open();
    const s = await writeSprint(engine, "s", { start: "2025-03-03", end: "2025-03-16" });
    expect(await startSprintNow(engine, s, TODAY)).toBe(false);
  });
});
