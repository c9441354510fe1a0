import { describe, expect, it } from "vitest";
import { liveTaskTree } from "../liveTree";
import { liveTask, liveTasks } from "../records/queries";
import type { Task } from "../records/task";
import { openTestEngine } from "../../testing/engine";
import { normalizeRule } from "../recurrence";
import { createRoutine, occurrenceId, resolveTask } from "../routines";
import { createSubtask, createTask } from "../writes/create";
import { currentColumnId, moveToColumnById } from "../writes/status";
import {
  doneOccurrences,
  pastCompletions,
  estimateChoice,
  heldProperties,
  moreFieldsText,
  occurrenceLine,
  parentCandidates,
  readEstimate,
  shownProperties,
  timesText,
} from "./properties";

const base = { parentId: null, start: null, calendarId: null, reminders: null, frog: false };

describe("optional properties", () => {
  it.each([
    [{}, [], "5 more: parent, start date, calendar, reminder, frog"],
    [{ frog: true, start: "2025-01-02" }, ["start", "frog"], "3 more: parent, calendar, reminder"],
    [{ parentId: "p", start: "2025-01-02", calendarId: "c", reminders: [], frog: true }, ["parent", "start", "calendar", "reminder", "frog"], null],
  ])("%j holds %j, toggle %j", (fields, held, text) => {
    const h = heldProperties({ ...base, ...fields });
    expect(h).toEqual(held);
    expect(moreFieldsText(h, false)).toBe(text);
    expect(moreFieldsText(h, true)).toBe("Fewer fields");
    expect(shownProperties(h, false)).toEqual(held);
    expect(shownProperties(h, true)).toHaveLength(5);
  });
});

describe("estimates", () => {
  it.each([
    ["30", 30],
    [" 1 ", 1],
    ["1440", 1440],
    ["0", null],
    ["1441", null],
    ["12.5", null],
    ["", null],
    ["abc", null],
  ])("%j reads as %j", (text, minutes) => expect(readEstimate(text)).toBe(minutes));

  it("presets pick themselves, other lengths read as custom", () => {
    expect(estimateChoice(45)).toBe("45");
    expect(estimateChoice(50)).toBe("custom");
  });
});

describe("the parent picker", () => {
  it("leaves out the task, its parent, its descendants and done tasks, and holds at most 8", async () => {
    const engine = await openTestEngine();
    const top = await createTask(engine, { title: "Plan trip", projectId: null });
    const me = await createSubtask(engine, liveTask(engine, top)!, { title: "Plan route" });
    const child = await createSubtask(engine, liveTask(engine, me)!, { title: "Plan stops" });
    const done = await createTask(engine, { title: "Plan done", projectId: null });
    await engine.set("task", done, { done: true });
    const others: string[] = [];
    for (let i = 0; i < 10; i++) others.push(await createTask(engine, { title: `Plan ${i}`, projectId: null }));
    const task = liveTask(engine, me)!;
    const descendants = new Set(liveTaskTree(engine).descendants(me).map((t: Task) => t.id));
    const found = parentCandidates(liveTasks(engine), task, descendants, "PLAN");
    const ids = found.map((t) => t.id);
    expect(ids).toHaveLength(8);
    for (const excluded of [top, me, child, done]) expect(ids).not.toContain(excluded);
    expect(parentCandidates(liveTasks(engine), task, descendants, "nothing like it")).toEqual([]);
  });
});

describe("status columns", () => {
  it("a done column completes, an open column reopens, the same column writes nothing", async () => {
    const engine = await openTestEngine();
    const id = await createTask(engine, { title: "Write", projectId: null });
    expect(currentColumnId(engine, liveTask(engine, id)!)).toBe("inbox-todo");
    expect(await moveToColumnById(engine, liveTask(engine, id)!, "inbox-doing")).toBe(true);
    expect(liveTask(engine, id)!).toMatchObject({ status: "inbox-doing", done: false });
    const started = liveTask(engine, id)!.startedAt;
    expect(started).not.toBeNull();
    await moveToColumnById(engine, liveTask(engine, id)!, "inbox-done");
    expect(liveTask(engine, id)!).toMatchObject({ status: "inbox-done", done: true });
    await moveToColumnById(engine, liveTask(engine, id)!, "inbox-doing");
    expect(liveTask(engine, id)!).toMatchObject({ status: "inbox-doing", done: false, startedAt: started });
    expect(await moveToColumnById(engine, liveTask(engine, id)!, "inbox-doing")).toBe(false);
    expect(await moveToColumnById(engine, liveTask(engine, id)!, "no-such-column")).toBe(false);
  });

  it("a virtual occurrence is stored when moved", async () => {
    const engine = await openTestEngine();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    const occ = occurrenceId(rid, "2025-01-10");
    await moveToColumnById(engine, resolveTask(engine, occ)!, "inbox-doing");
    expect(engine.get("task", occ)!.fields.status).toBe("inbox-doing");
    expect(resolveTask(engine, occ)!.virtual).toBe(false);
  });
});

describe("the routine's record", () => {
  const occ = (id: string, date: string, done: boolean, routineId = "r"): Task =>
    ({ id, routineId, occurrence: date, due: date, done }) as Task;

  it("lists the routine's done occurrences, newest first", () => {
    const tasks = [occ("a", "2025-01-01", true), occ("b", "2025-01-03", true), occ("c", "2025-01-02", false), occ("d", "2025-01-05", true, "other")];
    expect(doneOccurrences(tasks, "r").map((t) => t.id)).toEqual(["b", "a"]);
    expect(timesText("Done", 1)).toBe("Done 1 time");
    expect(timesText("Completed", 2)).toBe("Completed 2 times");
  });

  it.each([
    [{ due: "2025-01-10", occurrence: "2025-01-10", atDate: null, atTime: null, slot: null }, "This one: 10 Jan"],
    [{ due: "2025-01-11", occurrence: "2025-01-10", atDate: "2025-01-11", atTime: null, slot: null }, "This one: 11 Jan (moved)"],
    [{ due: "2025-01-10", occurrence: "2025-01-10", atDate: null, atTime: "09:30", slot: { time: "09:30", duration: 30, zone: null } }, "This one: 10 Jan · 09:30+30 (moved)"],
  ])("%j reads %j", (task, text) => {
    expect(occurrenceLine(task, (d) => (d.endsWith("10") ? "10 Jan" : "11 Jan"), (s, m) => `${s}+${m}`)).toBe(text);
  });
});

describe("older completion records", () => {
  const rec = (id: string, fields: Record<string, unknown>, deletedAt: number | null = null) =>
    ({ type: "completion", id, fields: { task_id: "t", deleted_at: deletedAt, ...fields }, clocks: {} }) as never;

  it("keeps the task's live records with a time, newest first, with a valid due", () => {
    const records = [
      rec("a", { done_at: 100, due: "2025-01-01" }),
      rec("b", { done_at: 300, due: "nonsense" }),
      rec("c", { done_at: 200 }, 5),
      rec("d", { done_at: "soon" }),
      rec("e", { done_at: 250, task_id: "other" }),
    ];
    expect(pastCompletions(records, "t")).toEqual([
      { id: "b", doneAt: 300, due: null },
      { id: "a", doneAt: 100, due: "2025-01-01" },
    ]);
  });
});
