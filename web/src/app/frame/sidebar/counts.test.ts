import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { createProject, createRoutine, createSubtask, createTask, liveTask, normalizeRule } from "../../../features/tasks";
import { manualClock, openTestEngine } from "../../../features/tasks/testing/engine";
import { sidebarCounts } from "./counts";

const TODAY = "2025-03-10";
const YESTERDAY = "2025-03-09";
const TOMORROW = "2025-03-11";
const DAILY = { every: 1, unit: "day", from: "due" };

async function world() {
  const clock = manualClock(new Date(`${TODAY}T12:00:00`).getTime());
  const engine = await openTestEngine({ now: clock.now });
  const garden = await createProject(engine, "Garden");
  const archived = await createProject(engine, "Old");
  const gone = await createProject(engine, "Gone");
  await engine.set("project", archived, { archived_at: 1 });
  const task = (title: string, fields: { projectId?: string | null; due?: string } = {}) =>
    createTask(engine, { title, projectId: fields.projectId ?? null, ...(fields.due ? { due: fields.due } : {}) });

  await task("loose");
  await task("garden today", { projectId: garden, due: TODAY });
  await task("garden later", { projectId: garden, due: TOMORROW });
  await task("in a deleted project", { projectId: gone });
  await task("archived today", { projectId: archived, due: TODAY });
  const done = await task("done");
  await engine.set("task", done, { done: true, done_at: 1 });
  const trashed = await task("trashed", { due: TODAY });
  await engine.remove("task", trashed);
  const overdue = await task("overdue", { due: YESTERDAY });
  const repeating = await task("older repeat", { due: YESTERDAY });
  await engine.set("task", repeating, { repeat: DAILY, repeat_paused: true });
  await createSubtask(engine, liveTask(engine, repeating)!, { title: "under an older repeat" });
  await engine.remove("project", gone);
  return { engine, clock, garden, archived, overdue };
}

async function dailyRoutine(engine: RecordEngine, projectId: string | null = null) {
  return createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-03-01", projectId }, TODAY);
}

describe("navigation counts", () => {
  it("counts the Inbox, Today and each project's open tasks", async () => {
    const { engine, garden, archived } = await world();
    const counts = sidebarCounts(engine, TODAY);
    // loose, in a deleted project, overdue.
    expect(counts.inbox).toBe(3);
    // garden today and overdue; the paused older repeat never counts.
    expect(counts.today).toBe(2);
    expect(counts.projects.get(garden)).toBe(2);
    expect(counts.projects.get(archived)).toBe(1);
  });

  it("leaves overdue tasks out of Today when the setting says so", async () => {
    const { engine } = await world();
    await engine.set("setting", "tasks", { today_includes_overdue: false });
    expect(sidebarCounts(engine, TODAY).today).toBe(1);
  });

  it("counts a routine's current occurrence once in the Inbox, and its days in Today", async () => {
    const { engine, garden } = await world();
    await dailyRoutine(engine);
    await dailyRoutine(engine, garden);
    const counts = sidebarCounts(engine, TODAY);
    expect(counts.inbox).toBe(4);
    // Today lists today's occurrence and the latest missed one of each routine.
    expect(counts.today).toBe(2 + 4);
    expect(counts.projects.get(garden)).toBe(3);
  });

  it("follows changes of the records", async () => {
    const { engine, overdue } = await world();
    expect(sidebarCounts(engine, TODAY).inbox).toBe(3);
    await engine.set("task", overdue, { done: true, done_at: 2 });
    const after = sidebarCounts(engine, TODAY);
    expect([after.inbox, after.today]).toEqual([2, 1]);
  });
});
