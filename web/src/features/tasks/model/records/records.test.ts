import { describe, expect, it } from "vitest";
import type { EngineRecord } from "../../../../core/data/record";
import { openTestEngine } from "../../testing/engine";
import { effortDescription, nextEffort, toPriority } from "./effort";
import { toProject } from "./project";
import { compareByDue, completedWithin, isOverdue, visibleTasks } from "./queries";
import { normalizeReminders } from "./reminders";
import { readTaskSettings } from "./settings";
import { newTaskFields } from "./taskFields";
import { taskFromFields, toTask, type Task } from "./task";
import { flattenTree, taskTree } from "./tree";
import { compareByOrder } from "../../../../lib/orderKeys";
import { seededRandom, testSeed } from "../../../../lib/random";

const record = (id: string, fields: Record<string, unknown>): EngineRecord => ({ id, type: "task", fields, clocks: {} });
const task = (id: string, fields: Record<string, unknown> = {}): Task => taskFromFields(id, { order: id, ...fields });

describe("toTask reads every field defensively", () => {
  it.each<[string, Record<string, unknown>, Partial<Task>]>([
    ["text priority", { priority: "high" }, { priority: 4 }],
    ["fractional priority", { priority: 2.5 }, { priority: 4 }],
    ["out of range priority", { priority: 0 }, { priority: 4 }],
    ["good priority", { priority: 1 }, { priority: 1 }],
    ["title not text", { title: 42, description: null }, { title: "", description: "" }],
    ["done only for true", { done: "yes" }, { done: false }],
    ["effort outside the five", { effort: "huge" }, { effort: null }],
    ["frog only for true", { frog: 1 }, { frog: false }],
    ["no_xp boolean", { no_xp: false }, { noXp: false }],
    ["order absent", {}, { order: "" }],
    ["due not a date", { due: "tomorrow" }, { due: null }],
    ["repeat read as a repeat rule", { repeat: { every: 2, unit: "week" } }, { repeat: { every: 2, unit: "week", from: "due" } }],
    ["bad repeat", { repeat: { every: 0, unit: "week" } }, { repeat: null }],
    [
      "an occurrence shows its moved date, never its stored due",
      { routine_id: "r1", occurrence: "2025-03-04", at_date: "2025-03-06", due: "2025-01-01", skipped: true },
      { due: "2025-03-06", routineId: "r1", occurrence: "2025-03-04", skipped: true },
    ],
    ["an occurrence without a move", { routine_id: "r1", occurrence: "2025-03-04", due: "2025-01-01" }, { due: "2025-03-04" }],
    [
      "occurrence fields count only with a routine id and a dated occurrence",
      { routine_id: "", occurrence: "2025-03-04", at_date: "2025-03-06", skipped: true },
      { routineId: null, occurrence: null, atDate: null, skipped: false },
    ],
    ["reminders normalised", { reminders: [{ minutes: 10, method: "popup" }, { minutes: 5, method: "fax" }] }, { reminders: [{ minutes: 10, method: "popup" }] }],
  ])("%s", (_name, fields, want) => {
    expect(toTask(record("t", fields))).toMatchObject(want);
  });

  it("keeps reminders sorted, unique and at most five", () => {
    const list = [60, 10, 10, 0, 1440, 30, 5].map((minutes) => ({ minutes, method: "popup" }));
    list.push({ minutes: 10, method: "email" });
    expect(normalizeReminders(list)).toEqual([
      { minutes: 0, method: "popup" },
      { minutes: 5, method: "popup" },
      { minutes: 10, method: "email" },
      { minutes: 10, method: "popup" },
      { minutes: 30, method: "popup" },
    ]);
    expect(normalizeReminders("x")).toBeNull();
  });
});

describe("toProject and settings", () => {
  it("reads bad values back to defaults", () => {
    const p = toProject({ id: "p", type: "project", fields: { default_priority: 7, calendar_id: "", color: "#27649f", name: 3 }, clocks: {} });
    expect(p.defaultPriority).toBeNull();
    expect(p.calendarId).toBeNull();
    expect(p.colour.key).toBe("blue");
    expect(p.name).toBe("Untitled");
  });

  it("reads the tasks group with fallbacks", () => {
    expect(readTaskSettings({ default_priority: 2.5, default_duration: 3, complete_children: false, default_project: "" })).toEqual({
      defaultProject: null,
      defaultPriority: 4,
      defaultDuration: 30,
      todayIncludesOverdue: true,
      showCompletedDays: 7,
      completeChildren: false,
    });
  });

  it("describes efforts and cycles through them", () => {
    expect(effortDescription(null)).toBe("Unsized · counts as 1 pt");
    expect(effortDescription("open")).toBe("Open-ended · 0 pts · XP from time spent");
    expect(effortDescription("xl")).toBe("XL · 5 pts");
    const cycle = [null, "s", "m", "l", "xl", "open", null];
    for (let i = 0; i + 1 < cycle.length; i++) expect(nextEffort(cycle[i] as never)).toBe(cycle[i + 1]);
    expect(toPriority(3)).toBe(3);
  });
});

describe("task tree", () => {
  it("breaks parent cycles stored by two devices", () => {
    const tree = taskTree([task("a", { parent_id: "b" }), task("b", { parent_id: "a" }), task("c", { parent_id: "a" })]);
    expect(tree.roots.map((t) => t.id)).toEqual(["a", "b"]);
    expect(tree.children("a").map((t) => t.id)).toEqual(["c"]);
    expect(tree.ancestors("c").map((t) => t.id)).toEqual(["a"]);
  });

  it("ignores parents that are not in the list and orders children by key then id", () => {
    const tree = taskTree([task("p"), task("x", { parent_id: "p", order: "B" }), task("w", { parent_id: "p", order: "B" }), task("o", { parent_id: "gone" })]);
    expect(tree.children("p").map((t) => t.id)).toEqual(["w", "x"]);
    expect(tree.roots.map((t) => t.id)).toEqual(["o", "p"]);
    expect(tree.progress("p")).toEqual({ done: 0, total: 2 });
  });

  it("given tasks already in key order, keeps that order without sorting again", () => {
    const r = seededRandom(testSeed("sorted task tree"));
    for (let round = 0; round < 50; round++) {
      const ids = Array.from({ length: r.int(1, 30) }, (_, i) => `t${i}`);
      const tasks = ids
        .map((id) => task(id, { order: r.pick(["A", "B", "C", ""]), ...(r.random() < 0.5 ? { parent_id: r.pick([...ids, "gone"]) } : {}) }))
        .sort(compareByOrder);
      const sorted = taskTree(tasks, { sorted: true });
      const plain = taskTree(tasks);
      expect(sorted.roots.map((t) => t.id)).toEqual(plain.roots.map((t) => t.id));
      for (const id of ids) expect(sorted.children(id).map((t) => t.id)).toEqual(plain.children(id).map((t) => t.id));
    }
  });

  it("indents at most three levels and names the parent of deeper rows", () => {
    const chain = ["a", "b", "c", "d", "e"].map((id, i, all) => task(id, i > 0 ? { parent_id: all[i - 1] } : {}));
    const tree = taskTree(chain);
    const rows = flattenTree(chain, tree);
    expect(rows.map((r) => [r.task.id, r.depth, r.parentLabel?.id ?? null])).toEqual([
      ["a", 0, null],
      ["b", 1, null],
      ["c", 2, null],
      ["d", 3, null],
      ["e", 3, "d"],
    ]);
    // A subtask whose parent is not shown names it.
    const orphan = flattenTree([chain[0]!, chain[2]!], tree);
    expect(orphan.map((r) => [r.task.id, r.depth, r.parentLabel?.id ?? null])).toEqual([
      ["a", 0, null],
      ["c", 1, "b"],
    ]);
    expect(flattenTree(chain, tree, new Set(["b"])).map((r) => r.task.id)).toEqual(["a", "b"]);
  });
});

describe("list queries", () => {
  it("tells overdue tasks and sorts by due", () => {
    expect(isOverdue(task("a", { due: "2025-01-01" }), "2025-01-02", "08:00")).toBe(true);
    expect(isOverdue(task("a", { due: "2025-01-02", due_time: "07:59" }), "2025-01-02", "08:00")).toBe(true);
    expect(isOverdue(task("a", { due: "2025-01-02", due_time: "08:00" }), "2025-01-02", "08:00")).toBe(false);
    expect(isOverdue(task("a", { due: "2025-01-01", done: true }), "2025-01-02", "08:00")).toBe(false);
    const list = [
      task("none"),
      task("late", { due: "2025-01-02", due_time: "18:00", priority: 1 }),
      task("p1", { due: "2025-01-02", priority: 1 }),
      task("early", { due: "2025-01-02", due_time: "09:00", priority: 4 }),
      task("p2", { due: "2025-01-02", priority: 2 }),
      task("first", { due: "2025-01-01" }),
    ];
    expect(list.sort(compareByDue).map((t) => t.id)).toEqual(["first", "early", "late", "p1", "p2", "none"]);
    expect(completedWithin(task("a", { done_at: 0 }), 1, 86_400_000)).toBe(true);
    expect(completedWithin(task("a", { done_at: 0 }), 1, 86_400_001)).toBe(false);
    expect(completedWithin(task("a", { done_at: 0 }), 0, 0)).toBe(false);
  });

  it("hides skipped occurrences and tasks under archived projects, safely through cycles", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "arch", { name: "Old", archived_at: 5 });
    await engine.set("project", "live", { name: "Now" });
    await engine.setMany([
      { type: "task", id: "a", fields: { project_id: "arch" } },
      { type: "task", id: "b", fields: { parent_id: "a", project_id: "live" } },
      { type: "task", id: "c", fields: { project_id: "live" } },
      { type: "task", id: "s", fields: { routine_id: "r", occurrence: "2025-01-01", skipped: true } },
      { type: "task", id: "x", fields: { parent_id: "y" } },
      { type: "task", id: "y", fields: { parent_id: "x" } },
    ]);
    expect(visibleTasks(engine).map((t) => t.id).sort()).toEqual(["c", "x", "y"]);
  });

  it("picks the project and priority of a new task", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "arch", { name: "Old", archived_at: 5 });
    await engine.set("project", "p2", { name: "Two", default_priority: 2 });
    await engine.set("setting", "tasks", { default_project: "arch", default_priority: 3 });
    expect(newTaskFields(engine, { title: "x" })).toMatchObject({ project_id: null, priority: 3 });
    expect(newTaskFields(engine, { title: "x", projectId: "p2" })).toMatchObject({ project_id: "p2", priority: 2 });
    expect(newTaskFields(engine, { title: "x", projectId: "p2", priority: 1 })).toMatchObject({ priority: 1 });
    await engine.set("setting", "tasks", { default_project: "p2" });
    expect(newTaskFields(engine, { title: "x" })).toMatchObject({ project_id: "p2", priority: 2 });
    expect(newTaskFields(engine, { title: "x", projectId: null })).toMatchObject({ project_id: null });
  });
});
