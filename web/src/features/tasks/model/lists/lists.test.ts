import { describe, expect, it } from "vitest";
import { deviceZone } from "../../../../lib/dates/calendar";
import { manualClock, openTestEngine } from "../../testing/engine";
import type { RecordEngine } from "../../../../core/data/engine";
import { createBlock } from "../blocks/blockWrites";
import { createRoutine } from "../routines/actions";
import { createSubtask, createTask } from "../writes/create";
import { archiveProject, createProject, deleteProject } from "../writes/projects";
import { completeTask } from "../writes/completion";
import { liveProjects, liveTask } from "../records/queries";
import { createPickSet } from "./pickSet";
import { releaseOf, rowOffset, SwipeGesture, axisOf } from "./swipe";
import { buildTaskList, viewShows, type TaskListView } from "./taskList";

// Wednesday 2025-06-11, noon on the device's clock.
const NOON = new Date(2025, 5, 11, 12, 0).getTime();
const TODAY = "2025-06-11";

async function engineAt(ms = NOON): Promise<RecordEngine> {
  return openTestEngine({ now: manualClock(ms).now });
}

const list = (engine: RecordEngine, view: TaskListView, projectId?: string) =>
  buildTaskList(engine, view, { today: TODAY, now: engine.now(), zone: deviceZone(), ...(projectId ? { projectId } : {}) });
const titles = (engine: RecordEngine, view: TaskListView, projectId?: string) =>
  Object.fromEntries(list(engine, view, projectId).sections.map((s) => [s.key, s.rows.map((r) => r.task.title)]));

describe("Today", () => {
  it("lists overdue tasks first by priority, each with today's block, then the day's rows by block start", async () => {
    const engine = await engineAt();
    const late = await createTask(engine, { title: "late", due: "2025-06-10", priority: 3 });
    await createTask(engine, { title: "later still", due: "2025-06-05", priority: 1 });
    await createBlock(engine, late, { date: TODAY, time: "16:00", duration: 30 });
    await createTask(engine, { title: "plain", due: TODAY });
    const blocked = await createTask(engine, { title: "blocked", due: "2025-06-20" });
    await createBlock(engine, blocked, { date: TODAY, time: "09:00", duration: 30 });
    await createTask(engine, { title: "timed", due: TODAY, dueTime: "08:00" });
    const model = list(engine, "today");
    expect(titles(engine, "today")).toEqual({ overdue: ["later still", "late"], today: ["timed", "blocked", "plain"] });
    const overdue = model.sections[0]!;
    expect(overdue).toMatchObject({ title: "Overdue", tone: "danger" });
    expect(overdue.rows[1]!.block).toMatchObject({ date: TODAY, time: "16:00" });
    expect(overdue.moveAll?.map((t) => t.title)).toEqual(["later still", "late"]);
    expect(model.sections[1]!.title).toBe("Today");
    expect(model.sections[1]!.rows.map((r) => r.showDate)).toEqual([false, true, false]);
    expect(model.rest.map((t) => t.title)).toEqual(["later still", "late", "timed", "plain"]);
  });

  it("leaves overdue tasks out when the setting says so, and lists what was done since midnight", async () => {
    const clock = manualClock(NOON);
    const engine = await openTestEngine({ now: clock.now });
    await engine.set("setting", "tasks", { today_includes_overdue: false });
    await createTask(engine, { title: "late", due: "2025-06-10" });
    const a = await createTask(engine, { title: "done this morning", due: TODAY });
    const b = await createTask(engine, { title: "done last night", due: "2025-06-10" });
    clock.set(new Date(2025, 5, 10, 23, 0).getTime());
    await completeTask(engine, liveTask(engine, b)!);
    clock.set(new Date(2025, 5, 11, 8, 0).getTime());
    await completeTask(engine, liveTask(engine, a)!);
    clock.set(NOON);
    const model = list(engine, "today");
    expect(model.sections.map((s) => s.key)).toEqual(["today"]);
    expect(model.sections[0]!.title).toBeNull();
    expect(model.empty).toBe(true);
    expect(model.completed).toMatchObject({ label: "Done today" });
    expect(model.completed!.rows.map((r) => r.task.title)).toEqual(["done this morning"]);
  });

  it("shows a routine missed for three days once, with two earlier", async () => {
    const engine = await engineAt();
    await createRoutine(engine, { title: "Stretch", rule: { freq: "daily", interval: 1 }, start: "2025-06-08" }, "2025-06-08");
    const model = list(engine, "today");
    const rows = model.sections.flatMap((s) => s.rows).filter((r) => r.task.title === "Stretch");
    expect(rows.map((r) => [r.task.due, r.task.missedEarlier])).toEqual([
      ["2025-06-10", 2],
      [TODAY, 0],
    ]);
  });

  it("flattens subtasks, naming their parent", async () => {
    const engine = await engineAt();
    const parent = await createTask(engine, { title: "Trip", due: TODAY });
    await createSubtask(engine, liveTask(engine, parent)!, { title: "Pack", due: TODAY });
    const rows = list(engine, "today").sections[0]!.rows;
    expect(rows.map((r) => [r.task.title, r.depth, r.parentLabel?.title ?? null])).toEqual([
      ["Trip", 0, null],
      ["Pack", 0, "Trip"],
    ]);
  });
});

describe("Upcoming", () => {
  it("shows a task under its due day and under the day of its block, the first week even when empty, then Later", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "report", due: "2025-06-14" });
    await createBlock(engine, id, { date: "2025-06-12", time: "10:00", duration: 60 });
    await createTask(engine, { title: "far", due: "2025-07-30" });
    await createTask(engine, { title: "day 10", due: "2025-06-21" });
    const model = list(engine, "upcoming");
    expect(model.sections.map((s) => s.key)).toEqual([
      "2025-06-12",
      "2025-06-13",
      "2025-06-14",
      "2025-06-15",
      "2025-06-16",
      "2025-06-17",
      "2025-06-18",
      "2025-06-21",
      "later",
    ]);
    const byKey = Object.fromEntries(model.sections.map((s) => [s.key, s]));
    expect(byKey["2025-06-12"]!.rows.map((r) => [r.task.title, r.showDate, r.block?.time])).toEqual([["report", true, "10:00"]]);
    expect(byKey["2025-06-14"]!.rows.map((r) => [r.task.title, r.showDate])).toEqual([["report", false]]);
    expect(byKey["2025-06-13"]!).toMatchObject({ rows: [], emptyText: "Nothing planned" });
    expect(byKey.later!.rows.map((r) => [r.task.title, r.showDate])).toEqual([["far", true]]);
  });

  it("shows no empty days on an empty page", async () => {
    const engine = await engineAt();
    expect(list(engine, "upcoming")).toMatchObject({ sections: [], empty: true });
  });
});

describe("Inbox and projects", () => {
  it("keep a deleted project's tasks in the Inbox and an archived one's on its own page", async () => {
    const engine = await engineAt();
    const gone = await createProject(engine, "Gone");
    const shelved = await createProject(engine, "Shelved");
    await createTask(engine, { title: "orphan", projectId: gone });
    await createTask(engine, { title: "shelved task", projectId: shelved });
    await createTask(engine, { title: "loose", projectId: null });
    await deleteProject(engine, liveProjects(engine).find((p) => p.id === gone)!);
    await archiveProject(engine, liveProjects(engine).find((p) => p.id === shelved)!);
    expect(titles(engine, "inbox")).toEqual({ inbox: ["orphan", "loose"] });
    expect(titles(engine, "project", shelved)).toEqual({ project: ["shelved task"] });
    expect(titles(engine, "today")).toEqual({ today: [] });
    expect(list(engine, "project", "nope")).toMatchObject({ project: null, empty: true });
  });

  it("fold collapsed parents and list recent completions newest first", async () => {
    const clock = manualClock(NOON);
    const engine = await openTestEngine({ now: clock.now });
    const parent = await createTask(engine, { title: "parent" });
    await createSubtask(engine, liveTask(engine, parent)!, { title: "child" });
    const old = await createTask(engine, { title: "old" });
    const recent = await createTask(engine, { title: "recent" });
    clock.set(NOON - 10 * 86_400_000);
    await completeTask(engine, liveTask(engine, old)!);
    clock.set(NOON - 3_600_000);
    await completeTask(engine, liveTask(engine, recent)!);
    clock.set(NOON);
    const model = buildTaskList(engine, "inbox", { today: TODAY, now: NOON, zone: null, collapsed: new Set([parent]) });
    expect(model.sections[0]!.rows.map((r) => [r.task.title, r.childCount])).toEqual([["parent", 1]]);
    expect(model.completed!.rows.map((r) => r.task.title)).toEqual(["recent"]);
  });

  it("tell whether a view lists a new task", () => {
    expect(viewShows("project", "p", { projectId: "p", due: null }, TODAY)).toBe(true);
    expect(viewShows("project", "p", { projectId: "q", due: null }, TODAY)).toBe(false);
    expect(viewShows("inbox", null, { projectId: null, due: null }, TODAY)).toBe(true);
    expect(viewShows("today", null, { projectId: "q", due: "2025-06-10" }, TODAY)).toBe(true);
    expect(viewShows("today", null, { projectId: null, due: "2025-06-12" }, TODAY)).toBe(false);
    expect(viewShows("upcoming", null, { projectId: null, due: "2025-06-12" }, TODAY)).toBe(true);
    expect(viewShows("upcoming", null, { projectId: null, due: null }, TODAY)).toBe(false);
  });
});

describe("the pick set", () => {
  it("toggles, adds ranges from the anchor, and drops what is gone", () => {
    const picks = createPickSet();
    const order = ["a", "b", "c", "d", "e"];
    picks.toggle("b");
    picks.range(order, "d", null);
    expect(picks.get()).toEqual({ ids: ["b", "c", "d"], anchor: "b" });
    picks.toggle("c");
    expect(picks.get()).toEqual({ ids: ["b", "d"], anchor: "c" });
    picks.range(order, "a", null);
    expect(picks.get().ids).toEqual(["b", "d", "a", "c"]);
    picks.prune((id) => id !== "c");
    expect(picks.get()).toEqual({ ids: ["b", "d", "a"], anchor: null });
    picks.clear();
    picks.range(order, "e", "c");
    expect(picks.get()).toEqual({ ids: ["c", "d", "e"], anchor: "c" });
    picks.clear();
    picks.range(order, "e", null);
    expect(picks.get()).toEqual({ ids: ["e"], anchor: "e" });
    picks.add(["e", "d"], "x");
    expect(picks.get()).toEqual({ ids: ["e", "d"], anchor: "e" });
  });
});

describe("the swiped row", () => {
  /** A horizontal press of `distance` px over `ms` milliseconds, in 10 moves. */
  const swipe = (distance: number, ms: number, open = false) => {
    const g = new SwipeGesture(100, 300, 0, open);
    for (let i = 1; i <= 10; i++) g.move(100 + (distance * i) / 10, 300 + i * 0.2, (ms * i) / 10);
    return g.release();
  };

  it.each([
    ["60 px released slowly closes", 60, 600, false, "close"],
    ["60 px flicked completes", 60, 60, false, "complete"],
    ["100 px slowly completes", 100, 1000, false, "complete"],
    ["40 px flicked closes", 40, 40, false, "close"],
    ["−60 px slowly opens the actions", -60, 600, false, "open"],
    ["−30 px flicked opens the actions", -30, 30, false, "open"],
    ["−15 px flicked closes", -15, 15, false, "close"],
    ["+100 from open actions closes", 100, 1000, true, "close"],
  ])("%s", (_name, distance, ms, open, release) => {
    expect(swipe(distance, ms, open)).toBe(release);
  });

  it("chooses its axis past the slop, scrolls when vertical, and damps past the actions' width", () => {
    expect(axisOf(6, 6)).toBeNull();
    expect(axisOf(12, 9)).toBe("x");
    expect(axisOf(10, 9)).toBe("y");
    const g = new SwipeGesture(0, 0, 0, false);
    expect(g.move(2, 30, 16).axis).toBe("y");
    expect(g.release()).toBeNull();
    expect(rowOffset(100, false)).toBe(100);
    expect(rowOffset(244, false)).toBe(184);
    expect(rowOffset(-244, false)).toBe(-184);
    expect(rowOffset(20, true)).toBe(-124);
    expect(releaseOf(96, 0)).toBe("complete");
  });

  it("reports crossing the completion line once, and the long press while still", () => {
    const g = new SwipeGesture(0, 0, 0, false);
    expect(g.stillForLongPress).toBe(true);
    expect(g.move(3, 0, 100).crossed).toBe(false);
    expect(g.stillForLongPress).toBe(true);
    expect(g.move(97, 0, 200).crossed).toBe(true);
    expect(g.move(120, 0, 300).crossed).toBe(false);
    expect(g.stillForLongPress).toBe(false);
  });
});
