import { describe, expect, it } from "vitest";
import { setDatePreferences, datePreferences } from "../../../lib/dates/format";
import { createBlock, createProject, createTask } from "../../tasks";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { readTaskConfig, taskWidget } from "./taskWidget";

const NOON = Date.UTC(2026, 4, 13, 12); // 2026-05-13
const TODAY = "2026-05-13";

async function engineWithTasks() {
  const engine = await openTestEngine({ now: manualClock(NOON).now });
  const project = await createProject(engine, "Garden");
  await createTask(engine, { title: "late p3", due: "2026-05-10", priority: 3, projectId: null });
  await createTask(engine, { title: "late p1", due: "2026-05-12", priority: 1, projectId: null });
  await createTask(engine, { title: "today", due: TODAY, priority: 4, projectId: project });
  await createTask(engine, { title: "tomorrow", due: "2026-05-14", priority: 2, projectId: null });
  await createTask(engine, { title: "far", due: "2026-06-30", priority: 1, projectId: null });
  await createTask(engine, { title: "no date", projectId: null, priority: 2 });
  return { engine, project };
}

const titles = (m: { rows: { task: { title: string } }[] }) => m.rows.map((r) => r.task.title);

describe("task list widget", () => {
  it.each([
    ["today: overdue by priority, then today's", { filter: "today" }, ["late p1", "late p3", "today"], "Today", "/today"],
    ["overdue by due date", { filter: "overdue" }, ["late p3", "late p1"], "Overdue", "/today"],
    ["upcoming: the next 14 days", { filter: "upcoming" }, ["tomorrow"], "Upcoming", "/upcoming"],
    ["by priority 1 and 2", { filter: "priority", priority: 2 }, ["late p1", "far", "tomorrow", "no date"], "Priority 1–2", null],
    ["a named list keeps its title", { filter: "inbox", title: "Mine" }, ["late p3", "late p1", "tomorrow", "far", "no date"], "Mine", "/inbox"],
  ])("%s", async (_name, config, expected, title, link) => {
    const { engine } = await engineWithTasks();
    const model = taskWidget(engine, config, TODAY, NOON, "UTC");
    expect(titles(model).sort()).toEqual([...expected].sort());
    if (config.filter !== "inbox") expect(titles(model)).toEqual(expected);
    expect([model.title, model.link]).toEqual([title, link]);
  });

  it("shows the limit and counts the rest", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    for (let i = 0; i < 8; i++) await createTask(engine, { title: `t${i}`, due: TODAY, projectId: null });
    const model = taskWidget(engine, { filter: "today", limit: 5 }, TODAY, NOON, "UTC");
    expect([model.rows.length, model.more]).toEqual([5, 3]);
    expect(model.rows.every((r) => !r.showDue)).toBe(true);
  });

  it("names the project, and says when none is chosen or it is gone", async () => {
    const { engine, project } = await engineWithTasks();
    const chosen = taskWidget(engine, { filter: "project", project_id: project }, TODAY, NOON, "UTC");
    expect([chosen.title, titles(chosen), chosen.link, chosen.add]).toEqual(["Garden", ["today"], `/project/${project}`, { projectId: project }]);
    const none = taskWidget(engine, { filter: "project" }, TODAY, NOON, "UTC");
    expect([none.title, none.project, none.rows]).toEqual(["Project", null, []]);
    await engine.remove("project", project);
    expect(taskWidget(engine, { filter: "project", project_id: project }, TODAY, NOON, "UTC").project).toBeNull();
  });

  it("reads bad settings as the defaults", () => {
    expect(readTaskConfig({ filter: "weird", limit: 0, priority: 9, project_id: 3 })).toEqual({ title: "", filter: "today", projectId: null, priority: 1, limit: 10 });
    expect(readTaskConfig({ filter: "inbox", limit: 100, priority: 3, project_id: "p" })).toEqual({ title: "", filter: "inbox", projectId: "p", priority: 3, limit: 100 });
  });
});

describe("the Today widget's block times", () => {
  it("read in the user's time format", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    const id = await createTask(engine, { title: "late call", due: TODAY, projectId: null });
    await createBlock(engine, id, { date: TODAY, time: "23:00", duration: 30, tz: null });
    const read = () => taskWidget(engine, { filter: "today" }, TODAY, NOON, null).rows.find((r) => r.task.id === id)?.blockTime;
    const before = datePreferences().timeFormat;
    try {
      setDatePreferences({ timeFormat: "12h" });
      expect(read()).toMatch(/^11:00\s?PM$/);
      setDatePreferences({ timeFormat: "24h" });
      expect(read()).toBe("23:00");
    } finally {
      setDatePreferences({ timeFormat: before });
    }
  });
});
