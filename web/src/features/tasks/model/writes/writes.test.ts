import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { allBlocks } from "../blocks/block";
import { activeProjects, boardOf, liveProjects, liveTask, liveTasks, visibleTasks } from "../records/queries";
import { archiveProject, colourConflict, createProject, deleteProject, moveProject } from "./projects";
import { openTestEngine } from "../../testing/engine";
import { completeTask, reopenTask, setTaskDone } from "./completion";
import { createSubtask, createTask } from "./create";
import { moveAmongSiblings, moveTaskToProject, setParent } from "./structure";
import { deleteTask, restoreTask } from "./trash";
import "../routines";

const view = (engine: RecordEngine, id: string) => liveTask(engine, id)!;

async function family(engine: RecordEngine) {
  const parent = await createTask(engine, { title: "Parent", projectId: null });
  const a = await createSubtask(engine, view(engine, parent), { title: "A" });
  const b = await createSubtask(engine, view(engine, parent), { title: "B" });
  const c = await createSubtask(engine, view(engine, parent), { title: "C" });
  return { parent, a, b, c };
}

describe("completing and reopening", () => {
  it("completes the open children with the parent, into the board's done column", async () => {
    const engine = await openTestEngine();
    const { parent, a, b, c } = await family(engine);
    const d = await createSubtask(engine, view(engine, parent), { title: "D" });
    await engine.set("task", d, { done: true, done_at: 1, status: "inbox-done" });
    const doneAtBefore = engine.get("task", d)!.clocks.done;
    await completeTask(engine, view(engine, parent));
    for (const id of [parent, a, b, c]) expect(engine.get("task", id)!.fields).toMatchObject({ done: true, status: "inbox-done" });
    expect(engine.get("task", d)!.clocks.done).toBe(doneAtBefore);
    await reopenTask(engine, view(engine, parent));
    expect(engine.get("task", parent)!.fields).toMatchObject({ done: false, done_at: null, status: "inbox-todo" });
    expect(engine.get("task", a)!.fields.done).toBe(true);
  });

  it("completes only the parent when the setting says so", async () => {
    const engine = await openTestEngine();
    await engine.set("setting", "tasks", { complete_children: false });
    const { parent, a } = await family(engine);
    await completeTask(engine, view(engine, parent));
    expect(engine.get("task", parent)!.fields.done).toBe(true);
    expect(engine.get("task", a)!.fields.done).toBe(false);
  });

  it("keeps a done column the task already sits in, and uses stored columns", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "p", { name: "P" });
    await engine.setMany([
      { type: "column", id: "c1", fields: { board_id: "p", name: "Later", kind: "todo", order: "A" } },
      { type: "column", id: "c2", fields: { board_id: "p", name: "Shipped", kind: "done", order: "B" } },
      { type: "column", id: "c3", fields: { board_id: "p", name: "Archive", kind: "done", order: "C" } },
    ]);
    const t = await createTask(engine, { title: "x", projectId: "p" });
    await completeTask(engine, view(engine, t));
    expect(engine.get("task", t)!.fields.status).toBe("c2");
    await engine.set("task", t, { status: "c3" });
    await completeTask(engine, view(engine, t));
    expect(engine.get("task", t)!.fields.status).toBe("c3");
    expect(await setTaskDone(engine, "missing", true)).toBeNull();
  });
});

describe("moving in the tree", () => {
  it("refuses to make a task a subtask of its own grandchild", async () => {
    const engine = await openTestEngine();
    const top = await createTask(engine, { title: "top" });
    const child = await createSubtask(engine, view(engine, top), { title: "child" });
    const grand = await createSubtask(engine, view(engine, child), { title: "grand" });
    const before = engine.recordsVersion;
    expect(await setParent(engine, view(engine, top), grand)).toBe(false);
    expect(await setParent(engine, view(engine, top), top)).toBe(false);
    expect(await setParent(engine, view(engine, top), "nope")).toBe(false);
    expect(engine.recordsVersion).toBe(before);
  });

  it("lands last under the new parent and takes its project with the subtree", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "p", { name: "P" });
    const host = await createTask(engine, { title: "host", projectId: "p" });
    const first = await createSubtask(engine, view(engine, host), { title: "first" });
    // Written later, but with an earlier key: it must still land last.
    const mover = await createTask(engine, { title: "mover", projectId: null });
    await engine.set("task", mover, { order: "0V" });
    const sub = await createSubtask(engine, view(engine, mover), { title: "sub" });
    expect(await setParent(engine, view(engine, mover), host)).toBe(true);
    const moved = view(engine, mover);
    expect(moved.parentId).toBe(host);
    expect(moved.order > view(engine, first).order).toBe(true);
    expect(moved.projectId).toBe("p");
    expect(view(engine, sub).projectId).toBe("p");
    expect(await setParent(engine, moved, null)).toBe(true);
    expect(view(engine, mover).parentId).toBeNull();
  });

  it("moves to another project, leaving a parent behind", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "p", { name: "P" });
    await engine.set("project", "q", { name: "Q" });
    const top = await createTask(engine, { title: "top", projectId: "p" });
    const child = await createSubtask(engine, view(engine, top), { title: "child" });
    const grand = await createSubtask(engine, view(engine, child), { title: "grand" });
    await moveTaskToProject(engine, view(engine, child), "q");
    expect(view(engine, child)).toMatchObject({ parentId: null, projectId: "q" });
    expect(view(engine, grand).projectId).toBe("q");
    expect(view(engine, top).projectId).toBe("p");
  });

  it("places a task among its siblings by index", async () => {
    const engine = await openTestEngine();
    const ids = [];
    for (const title of ["a", "b", "c"]) ids.push(await createTask(engine, { title }));
    await moveAmongSiblings(engine, view(engine, ids[2]!), 0);
    expect(liveTasks(engine).map((t) => t.title)).toEqual(["c", "a", "b"]);
    await moveAmongSiblings(engine, view(engine, ids[2]!), 99);
    expect(liveTasks(engine).map((t) => t.title)).toEqual(["a", "b", "c"]);
  });
});

describe("trash cascade", () => {
  it("restores a parent with its children and blocks together", async () => {
    const engine = await openTestEngine();
    const { parent, a, b } = await family(engine);
    const block = await engine.create("block", { task_id: a, date: "2025-01-01", time: "09:00", duration: 30 });
    expect(await deleteTask(engine, view(engine, parent))).toBe(3);
    for (const id of [parent, a, b]) expect(isLive(engine.get("task", id)!)).toBe(false);
    expect(isLive(engine.get("block", block)!)).toBe(false);
    const stamp = engine.get("task", parent)!.fields.deleted_at;
    expect(engine.get("task", a)!.fields.deleted_at).toBe(stamp);
    expect(await restoreTask(engine, parent)).toBe(true);
    for (const id of [parent, a, b]) expect(isLive(engine.get("task", id)!)).toBe(true);
    expect(isLive(engine.get("block", block)!)).toBe(true);
    expect(await restoreTask(engine, parent)).toBe(false);
  });

  it("leaves a child trashed on its own earlier in the trash", async () => {
    let t = 1_000;
    const engine = await openTestEngine({ now: () => (t += 10) });
    const { parent, a, b, c } = await family(engine);
    await deleteTask(engine, view(engine, a));
    await deleteTask(engine, view(engine, parent));
    await restoreTask(engine, parent);
    expect(isLive(engine.get("task", a)!)).toBe(false);
    for (const id of [parent, b, c]) expect(isLive(engine.get("task", id)!)).toBe(true);
  });
});

describe("creating", () => {
  it("books a block for a typed time and puts subtasks in the parent's to-do column and sprint", async () => {
    const engine = await openTestEngine();
    const id = await createTask(engine, { title: "call", due: "2025-02-03", dueTime: "09:30", duration: 45, sprintId: "s1" });
    const blocks = allBlocks(engine, "UTC").filter((b) => b.taskId === id);
    expect(blocks).toHaveLength(1);
    expect(blocks[0]).toMatchObject({ date: "2025-02-03", time: "09:30", duration: 45, synthetic: false });
    const sub = await createSubtask(engine, view(engine, id), { title: "prep" });
    expect(view(engine, sub)).toMatchObject({ parentId: id, sprintId: "s1", status: "inbox-todo" });
    const other = await createSubtask(engine, view(engine, id), { title: "prep", sprintId: null });
    expect(view(engine, other).sprintId).toBeNull();
  });

  it("makes a routine of a task typed with a repeat, returning its first occurrence", async () => {
    const engine = await openTestEngine();
    const id = await createTask(engine, { title: "water plants", due: "2025-01-07", repeat: { every: 1, unit: "week", from: "due" }, dueTime: "08:00", duration: 15 });
    expect(id.startsWith("occ-")).toBe(true);
    expect(id.endsWith("-20250107")).toBe(true);
    const routine = engine.all("routine")[0]!;
    expect(routine.fields).toMatchObject({ title: "water plants", time: "08:00", duration: 15, rule: { freq: "weekly", interval: 1, byday: ["TU"] }, anchor: "due" });
    expect(engine.all("task")).toHaveLength(0);
  });
});

describe("projects", () => {
  it("take the next free colour, append, archive and warn about shared colours", async () => {
    const engine = await openTestEngine();
    const a = await createProject(engine, "Home");
    const b = await createProject(engine, "Work", "teal", { defaultPriority: 9, calendarId: "cal" });
    const c = await createProject(engine, "Side");
    const projects = () => liveProjects(engine);
    expect(projects().map((p) => [p.name, p.colour.key])).toEqual([
      ["Home", "blue"],
      ["Work", "teal"],
      ["Side", "orange"],
    ]);
    expect(engine.get("project", b)!.fields).toMatchObject({ default_priority: null, calendar_id: "cal" });
    expect(colourConflict("blue", projects().filter((p) => p.id !== a), "standard")).toBeNull();
    expect(colourConflict("teal", projects(), "standard")).toBe("Same colour as Work");
    await moveProject(engine, projects()[2]!, 0);
    expect(projects().map((p) => p.name)).toEqual(["Side", "Home", "Work"]);
    await archiveProject(engine, projects()[0]!);
    expect(activeProjects(engine).map((p) => p.id)).toEqual([a, b]);
    // A task in the archived project leaves the lists; deleting a project leaves its tasks in the Inbox.
    const t = await createTask(engine, { title: "x", projectId: c });
    expect(visibleTasks(engine).map((v) => v.id)).not.toContain(t);
    await deleteProject(engine, liveProjects(engine).find((p) => p.id === a)!);
    const u = await createTask(engine, { title: "y", projectId: a });
    expect(boardOf(engine, view(engine, u))).toBe("inbox");
  });
});
