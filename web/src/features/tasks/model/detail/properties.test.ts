import { describe, expect, it } from "vitest";
import { liveTaskTree } from "../liveTree";
import { earnsNoXp } from "../records/effort";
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
  reminderReachable,
  shownProperties,
  xpHint,
  timesText,
} from "./properties";

const base = { parentId: null, start: null, sprintId: null, calendarId: null, reminders: null, frog: false, noXp: null };
const BASIC = { sprint: false, reminder: true, xp: false };

describe("optional properties", () => {
  it.each([
    [{}, [], "5 more: parent, start date, calendar, reminder, frog"],
    [{ frog: true, start: "2025-01-02" }, ["start", "frog"], "3 more: parent, calendar, reminder"],
    [{ parentId: "p", start: "2025-01-02", calendarId: "c", reminders: [], frog: true }, ["parent", "start", "calendar", "reminder", "frog"], null],
  ])("%j holds %j, toggle %j", (fields, held, text) => {
    const h = heldProperties({ ...base, ...fields }, BASIC);
    expect(h).toEqual(held);
    expect(moreFieldsText(h, false, BASIC)).toBe(text);
    expect(moreFieldsText(h, true, BASIC)).toBe("Fewer fields");
    expect(shownProperties(h, false, BASIC)).toEqual(held);
    expect(shownProperties(h, true, BASIC)).toHaveLength(5);
  });

  it("offers the sprint, the reminder and XP only where they apply, and names them in the toggle", () => {
    const all = { sprint: true, reminder: true, xp: true };
    expect(moreFieldsText([], false, all)).toBe("7 more: parent, start date, sprint, calendar, reminder, frog, XP");
    expect(heldProperties({ ...base, sprintId: "s", noXp: false }, all)).toEqual(["sprint", "xp"]);
    // A stored list the task cannot reach is not offered, even when held.
    const unreachable = { sprint: false, reminder: false, xp: false };
    expect(heldProperties({ ...base, reminders: [], noXp: true, sprintId: "s" }, unreachable)).toEqual([]);
    expect(shownProperties([], true, unreachable)).toEqual(["parent", "start", "calendar", "frog"]);
  });
});

describe("the reminder's reach", () => {
  const reach = { timed: true, calendar: "work", removeDone: false };
  it.each([
    ["a dated, timed task on a calendar", { due: "2025-01-10", done: false }, reach, true],
    ["no date", { due: null, done: false }, reach, false],
    ["no time", { due: "2025-01-10", done: false }, { ...reach, timed: false }, false],
    ["kept off the calendars", { due: "2025-01-10", done: false }, { ...reach, calendar: "none" }, false],
    ["no calendar resolves", { due: "2025-01-10", done: false }, { ...reach, calendar: null }, false],
    ["done, done tasks kept", { due: "2025-01-10", done: true }, reach, true],
    ["done, done tasks removed", { due: "2025-01-10", done: true }, { ...reach, removeDone: true }, false],
  ])("%s", (_name, task, r, reachable) => {
    expect(reminderReachable(task, r)).toBe(reachable);
  });

  it.each([
    [true, false, true, true],
    [false, true, false, false],
    [null, true, false, true],
    [null, true, true, false],
    [null, false, false, false],
  ] as const)("no_xp %j, in the Inbox %j, Inbox earning %j: earns none %j", (noXp, inInbox, inboxEarns, none) => {
    expect(earnsNoXp(noXp, inInbox, inboxEarns)).toBe(none);
  });

  it("hints what the XP choice does", () => {
    expect(xpHint("none", true, true)).toBe("Never earns XP or coins");
    expect(xpHint("earn", true, false)).toBe("Always earns, even in the Inbox");
    expect(xpHint("default", true, false)).toBe("Inbox doesn’t earn XP");
    expect(xpHint("default", true, true)).toBe("Inbox earns XP");
    expect(xpHint("default", false, false)).toBe("Project tasks earn XP");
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
