import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { setUndoToaster, showToast, undoLast, type ToastRequest } from "../../../../core/data/undo";
import { datePreferences, setDatePreferences } from "../../../../lib/dates/format";
import { manualClock, openTestEngine } from "../../testing/engine";
import { liveTask } from "../records/queries";
import { occurrenceId } from "../routines/ids";
import { createRoutine } from "../routines/actions";
import { liveRoutine } from "../routines/occurrence";
import { createSubtask, createTask } from "../writes/create";
import { createProject } from "../writes/projects";
import { bulkChange, changeTask, forgetLastChange, moveToProjectAction } from "./changeTask";
import { setTaskActionHooks } from "./hooks";
import {
  cycleSizeAction,
  deleteTaskAction,
  dueTodayAction,
  moveTasksToDate,
  renameAction,
  rescheduleTask,
  setPriorityAction,
  skipAllMissedAction,
  toggleDone,
} from "./taskActions";
import { resolveTask } from "../routines/occurrence";

// Wednesday 2025-06-11, noon on the device's clock.
const NOON = new Date(2025, 5, 11, 12, 0).getTime();
const TODAY = "2025-06-11";

interface Shown extends ToastRequest {
  shown: boolean;
}
let toasts: Shown[] = [];

const preferencesBefore = { ...datePreferences() };
afterAll(() => setDatePreferences(preferencesBefore));
beforeAll(() => setDatePreferences({ timeFormat: "24h", dateFormat: "iso", locale: "en-GB" }));
beforeEach(() => {
  toasts = [];
  forgetLastChange();
  setUndoToaster((request) => {
    const entry: Shown = { ...request, shown: true };
    toasts.push(entry);
    return { dismiss: () => void (entry.shown = false), isShown: () => entry.shown };
  });
});
afterEach(() => {
  setUndoToaster(null);
  setTaskActionHooks(null);
});

const onScreen = () => toasts.filter((t) => t.shown).map((t) => [t.title, t.description]);
const last = () => toasts.at(-1)!;
const engineAt = () => openTestEngine({ now: manualClock(NOON).now });
const fields = (engine: RecordEngine, id: string) => engine.get("task", id)!.fields;

describe("completing", () => {
  it("completes and reopens with their toasts; undo reopens", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Water plants" });
    expect(await toggleDone(engine, id, true)).toBe(true);
    expect(onScreen()).toEqual([["Task completed", "Water plants"]]);
    expect(undoLast()).toBe(true);
    expect(fields(engine, id).done).toBe(false);
    await toggleDone(engine, id, true);
    await toggleDone(engine, id, false);
    expect(last().title).toBe("Task reopened");
    expect(await toggleDone(engine, id, false)).toBe(false);
  });

  it("names the frog and the routine's next date", async () => {
    const engine = await engineAt();
    const frog = await createTask(engine, { title: "" });
    await engine.set("task", frog, { frog: true });
    await toggleDone(engine, frog, true);
    expect(onScreen().at(-1)).toEqual(["Frog eaten!", "Untitled"]);

    const daily = await createRoutine(engine, { title: "Stretch", rule: { freq: "daily", interval: 1 }, start: TODAY }, TODAY);
    await toggleDone(engine, occurrenceId(daily, TODAY), true);
    expect(last().title).toBe("Done — next tomorrow");
    const weekly = await createRoutine(engine, { title: "Review", rule: { freq: "weekly", interval: 1 }, start: TODAY }, TODAY);
    await toggleDone(engine, occurrenceId(weekly, TODAY), true);
    expect(last().title).toBe("Done — next on 2025-06-18");
    const once = await createRoutine(engine, { title: "Once", rule: { freq: "daily", interval: 1, count: 1 }, start: TODAY }, TODAY);
    await toggleDone(engine, occurrenceId(once, TODAY), true);
    expect(last().title).toBe("Done");
    // Reopening a virtual occurrence does nothing.
    expect(await toggleDone(engine, occurrenceId(daily, "2025-06-12"), false)).toBe(false);
  });

  it("leaves the gains and the focus timer to the hooks, and asks nothing on reopening", async () => {
    const engine = await engineAt();
    const stopped: string[] = [];
    setTaskActionHooks({
      gameMark: () => "mark",
      completionToast: (_e, mark, title, description) => ({ title: `${title} · earned`, description: `${description}\n${String(mark)}: ${title}` }),
      stopFocusFor: (_e, id) => void stopped.push(id),
    });
    const id = await createTask(engine, { title: "Essay" });
    await toggleDone(engine, id, true);
    expect(last().title).toBe("Task completed · earned");
    expect(last().description).toBe("Essay\nmark: Task completed");
    expect(stopped).toEqual([id]);
    await toggleDone(engine, id, false);
    expect(last()).toMatchObject({ title: "Task reopened", description: "Essay" });
  });
});

describe("deleting", () => {
  it("counts subtasks, and skips an open occurrence instead of trashing it", async () => {
    const engine = await engineAt();
    const parent = await createTask(engine, { title: "Move house" });
    await createSubtask(engine, liveTask(engine, parent)!, { title: "Pack" });
    await createSubtask(engine, liveTask(engine, parent)!, { title: "Clean" });
    await deleteTaskAction(engine, liveTask(engine, parent)!);
    expect(onScreen().at(-1)).toEqual(["Task and 2 subtasks deleted", "Move house"]);
    undoLast();
    expect(isLive(engine.get("task", parent)!)).toBe(true);

    const routine = await createRoutine(engine, { title: "Stretch", rule: { freq: "daily", interval: 1 }, start: TODAY }, TODAY);
    const occ = occurrenceId(routine, "2025-06-12");
    await deleteTaskAction(engine, resolveTask(engine, occ)!);
    expect(onScreen().at(-1)).toEqual(["Occurrence skipped", "Stretch · Tomorrow"]);
    expect(fields(engine, occ)).toMatchObject({ skipped: true });
    expect(fields(engine, occ).deleted_at ?? null).toBeNull();

    await toggleDone(engine, occurrenceId(routine, TODAY), true);
    await deleteTaskAction(engine, resolveTask(engine, occurrenceId(routine, TODAY))!);
    expect(last().title).toBe("Task deleted");
  });

  it("skips every missed occurrence once, saying how many", async () => {
    const engine = await engineAt();
    const id = await createRoutine(engine, { title: "Stretch", rule: { freq: "daily", interval: 1 }, start: "2025-06-08" }, "2025-06-08");
    expect(await skipAllMissedAction(engine, liveRoutine(engine, id)!)).toBe(3);
    expect(last()).toMatchObject({ title: "Skipped 3 missed ones", description: "Stretch", duration: 8000 });
    const before = toasts.length;
    expect(await skipAllMissedAction(engine, liveRoutine(engine, id)!)).toBe(0);
    expect(toasts.length).toBe(before);
  });
});

describe("dates", () => {
  it("removing a date says so for 12 s; undo brings back the date, time, length and zone", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Call", due: TODAY });
    await engine.set("task", id, { due_time: "09:00", duration: 45, tz: "Europe/Berlin" });
    await rescheduleTask(engine, liveTask(engine, id)!, null);
    expect(last()).toMatchObject({ title: "Date removed", description: "Call", duration: 12000 });
    expect(fields(engine, id)).toMatchObject({ due: null, due_time: null, duration: null, tz: null });
    undoLast();
    expect(fields(engine, id)).toMatchObject({ due: TODAY, due_time: "09:00", duration: 45, tz: "Europe/Berlin" });
  });

  it("moves with a label, books a block with a slot, and moves occurrences through their routine", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Call" });
    await rescheduleTask(engine, liveTask(engine, id)!, "2025-06-12");
    expect(last().title).toBe("Moved to Tomorrow");
    await rescheduleTask(engine, liveTask(engine, id)!, "2025-06-13", { time: "09:30", duration: 30 });
    expect(last().title).toBe("Block added · Friday 09:30");
    expect(engine.all("block").map((b) => b.fields)).toEqual([expect.objectContaining({ task_id: id, date: "2025-06-13", time: "09:30", duration: 30 })]);
    const before = toasts.length;
    await rescheduleTask(engine, liveTask(engine, id)!, "2025-06-13");
    expect(toasts.length).toBe(before);

    const routine = await createRoutine(engine, { title: "Stretch", rule: { freq: "daily", interval: 1 }, start: TODAY }, TODAY);
    const occ = resolveTask(engine, occurrenceId(routine, TODAY))!;
    await rescheduleTask(engine, occ, null);
    expect(toasts.length).toBe(before);
    await rescheduleTask(engine, occ, "2025-06-14");
    expect(last().title).toBe("Moved to Saturday");
    expect(fields(engine, occ.id)).toMatchObject({ at_date: "2025-06-14" });
  });

  it("moves several tasks to a day in one change", async () => {
    const engine = await engineAt();
    const a = await createTask(engine, { title: "a", due: "2025-06-09" });
    const b = await createTask(engine, { title: "b", due: "2025-06-10" });
    await moveTasksToDate(engine, [liveTask(engine, a)!, liveTask(engine, b)!], TODAY);
    expect(last()).toMatchObject({ title: "Moved 2 tasks to today", duration: 12000 });
    undoLast();
    expect([fields(engine, a).due, fields(engine, b).due]).toEqual(["2025-06-09", "2025-06-10"]);
    await dueTodayAction(engine, a);
    expect(last()).toMatchObject({ title: "Due today", description: "a" });
    const count = toasts.length;
    await dueTodayAction(engine, a);
    expect(toasts.length).toBe(count);
  });
});

describe("properties", () => {
  it("priority, size and rename: one toast each, none when unchanged", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Essay" });
    await setPriorityAction(engine, id, 2);
    await setPriorityAction(engine, id, 2);
    await setPriorityAction(engine, id, 4);
    await cycleSizeAction(engine, id);
    await cycleSizeAction(engine, id);
    expect(toasts.map((t) => t.title)).toEqual(["Priority set to P2", "Priority cleared", "Size S", "Size M"]);
    await renameAction(engine, id, "  Essay draft  ");
    await renameAction(engine, id, "   ");
    expect(fields(engine, id).title).toBe("Essay draft");
    expect(toasts).toHaveLength(4);
  });
});

describe("changeTask", () => {
  it("merges quick moves into one toast whose undo reverts them all, keeping each task's first state", async () => {
    const engine = await engineAt();
    const p = await createProject(engine, "Work");
    const ids = [await createTask(engine, { title: "a", projectId: p }), await createTask(engine, { title: "b", projectId: p }), await createTask(engine, { title: "c", projectId: p })];
    const column = (id: string, status: string | null) => changeTask(engine, liveTask(engine, id)!, (view) => view.set("task", id, { status }));
    await column(ids[0]!, `${p}-doing`);
    expect(onScreen()).toEqual([["Moved to In progress", "a"]]);
    await column(ids[1]!, `${p}-doing`);
    await column(ids[2]!, `${p}-done`);
    expect(onScreen()).toEqual([["3 tickets moved", "a, b, c"]]);
    // Back where it began: that task is no longer described.
    await column(ids[2]!, null);
    expect(onScreen()).toEqual([["2 tickets moved", "a, b"]]);
    undoLast();
    expect(ids.map((id) => fields(engine, id).status)).toEqual([null, null, null]);
  });

  it("describes board, priority and sprint moves, and drops the toast when nothing is left", async () => {
    const engine = await engineAt();
    const p = await createProject(engine, "Work");
    await engine.set("sprint", "s1", { name: "Sprint 1", board_id: "all" });
    const id = await createTask(engine, { title: "a" });
    await changeTask(engine, liveTask(engine, id)!, (view) => view.set("task", id, { sprint_id: "s1" }));
    expect(onScreen()).toEqual([["Moved to Sprint 1", "a"]]);
    const timeOut = () => toasts.forEach((t) => (t.shown = false));
    timeOut();
    await changeTask(engine, liveTask(engine, id)!, (view) => view.set("task", id, { sprint_id: null }));
    expect(onScreen()).toEqual([["Moved to the backlog", "a"]]);
    // Back where the merged changes began: the toast goes away.
    await changeTask(engine, liveTask(engine, id)!, (view) => view.set("task", id, { sprint_id: "s1" }));
    expect(onScreen()).toEqual([]);
    await changeTask(engine, liveTask(engine, id)!, (view) => view.set("task", id, { priority: 1 }));
    expect(onScreen().at(-1)).toEqual(["Priority set to P1", "a"]);
    await moveToProjectAction(engine, id, p);
    expect(onScreen().at(-1)).toEqual(["Moved to Work", "a"]);
  });

  it("applies a change to the picked tasks that are still there", async () => {
    const engine = await engineAt();
    const ids = [];
    for (const t of ["a", "b", "c", "d"]) ids.push(await createTask(engine, { title: t }));
    await engine.remove("task", ids[3]!);
    const n = await bulkChange(engine, [...ids, "gone"], "Priority set to P1", (view, task) => view.set("task", task.id, { priority: 1 }));
    expect(n).toBe(3);
    expect(onScreen()).toEqual([["Priority set to P1 · 3 tasks", "a, b, c"]]);
    undoLast();
    expect(ids.slice(0, 3).map((id) => fields(engine, id).priority)).toEqual([4, 4, 4]);
  });
});

it("shows plain notices through the same toaster", () => {
  showToast({ title: "Task added", description: "x — Inbox" });
  expect(last()).toMatchObject({ title: "Task added" });
});
