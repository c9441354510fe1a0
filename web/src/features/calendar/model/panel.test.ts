import { describe, expect, it } from "vitest";
import { taskFromFields, toProject, type Block, type Project, type Task } from "../../tasks";
import { localInstantAt } from "./dayTime";
import {
  PANEL_DEFAULTS,
  blocksSummary,
  calendarPanelSettings,
  clearFilters,
  countLine,
  coveredMinutes,
  filterPanelTasks,
  formerPanelFields,
  groupPanelTasks,
  panelFilterChips,
  pruneFilters,
  sortPanelTasks,
  type PanelContext,
  type PanelFilters,
} from "./panel";
import { inDateBucket, matchesText, taskComparator } from "../../tasks";

const TODAY = "2025-03-12";
const task = (id: string, fields: Record<string, unknown> = {}): Task => taskFromFields(id, { title: id, order: id, ...fields });
const project = (id: string, name: string): Project => toProject({ type: "project", id, fields: { name, order: id }, clocks: {} } as never);
const block = (taskId: string, time: string, duration: number): Block => ({
  id: `${taskId}-${time}`,
  taskId,
  date: TODAY,
  time,
  duration,
  tz: null,
  calendarId: null,
  synthetic: false,
  record: null,
});

function ctx(over: Partial<PanelContext> = {}): PanelContext {
  return {
    today: TODAY,
    now: localInstantAt(TODAY, 10 * 60 + 30),
    zone: null,
    visibleDays: ["2025-03-10", "2025-03-11", TODAY, "2025-03-13", "2025-03-14", "2025-03-15", "2025-03-16"],
    projects: [project("p1", "Garden"), project("p2", "Taxes")],
    calendars: [{ id: "work", summary: "Work", primary: true, writable: true }],
    defaultCalendarId: null,
    projectCalendar: (id) => (id === "p2" ? "none" : null),
    blocksOf: () => [],
    sprints: [],
    search: "",
    ...over,
  };
}
const f = (over: Partial<PanelFilters> = {}): PanelFilters => ({ ...PANEL_DEFAULTS, dates: [], ...over });
const ids = (tasks: Task[]) => tasks.map((t) => t.id);

describe("the task panel", () => {
  const tasks = [
    task("overdue", { due: "2025-03-10", priority: 1 }),
    task("today", { due: TODAY, project_id: "p1" }),
    task("later", { due: "2025-03-15", project_id: "p2" }),
    task("upcoming", { due: "2025-03-30", duration: 10 }),
    task("undated", { sprint_id: "s1" }),
    task("done", { due: TODAY, done: true }),
    task("occurrence", { routine_id: "r", occurrence: TODAY }),
  ];

  it("lists open tasks that are not occurrences; completed ones only when asked", () => {
    expect(ids(filterPanelTasks(tasks, f(), ctx()))).toEqual(["overdue", "today", "later", "upcoming", "undated"]);
    expect(ids(filterPanelTasks(tasks, f({ completed: true }), ctx()))).toContain("done");
  });

  it.each<[string, Partial<PanelFilters>, Partial<PanelContext>, string[]]>([
    ["the default dates", { dates: PANEL_DEFAULTS.dates }, {}, ["overdue", "today", "later", "undated"]],
    ["next 7 days", { dates: ["week"] }, {}, ["today", "later"]],
    ["inbox", { projects: [":inbox"] }, {}, ["overdue", "upcoming", "undated"]],
    ["a deleted project is dropped, letting every task through", { projects: ["gone"] }, {}, ["overdue", "today", "later", "upcoming", "undated"]],
    ["priority 1", { priorities: [1] }, {}, ["overdue"]],
    ["no calendar", { calendars: [":none"] }, {}, ["later"]],
    ["a calendar", { calendars: ["work"] }, {}, ["overdue", "today", "upcoming", "undated"]],
    ["calendars are not pruned while the list is empty", { calendars: ["work"] }, { calendars: [] }, []],
    ["backlog", { sprint: "backlog" }, {}, ["overdue", "today", "later", "upcoming", "undated"]],
    ["backlog with the sprint known", { sprint: "backlog" }, { sprints: [{ id: "s1", name: "S1", start: TODAY, end: TODAY, done: false }] }, ["overdue", "today", "later", "upcoming"]],
    ["active with no sprint running", { sprint: "active" }, {}, []],
    ["active", { sprint: "active" }, { sprints: [{ id: "s1", name: "S1", start: TODAY, end: TODAY, done: false }] }, ["undated"]],
    ["an unknown sprint reads as any", { sprint: "nope" }, {}, ["overdue", "today", "later", "upcoming", "undated"]],
    ["the search: every word must match", {}, { search: "up later" }, []],
    ["the search, one word", {}, { search: "UPCOM" }, ["upcoming"]],
  ])("filters: %s", (_name, filters, context, expected) => {
    expect(ids(filterPanelTasks(tasks, f(filters), ctx(context)))).toEqual(expected);
  });

  it("filters by blocks running or to come", () => {
    const c = ctx({ blocksOf: (id) => (id === "today" ? [block("today", "10:00", 60)] : id === "overdue" ? [block("overdue", "09:00", 60)] : []) });
    expect(ids(filterPanelTasks(tasks, f({ show: "scheduled" }), c))).toEqual(["today"]);
    expect(ids(filterPanelTasks(tasks, f({ show: "unscheduled" }), c))).toEqual(["overdue", "later", "upcoming", "undated"]);
  });

  it("prunes in memory only, never writing the filters back", () => {
    const given = f({ projects: ["gone", "p1"], calendars: ["lost"], sprint: "nope" });
    expect(pruneFilters(given, ctx())).toMatchObject({ projects: ["p1"], calendars: [], sprint: "any" });
    expect(given.projects).toEqual(["gone", "p1"]);
    expect(pruneFilters(given, ctx({ calendars: [] })).calendars).toEqual(["lost"]);
  });

  it("sorts by project in sidebar order and by duration, ties by id", () => {
    const list = filterPanelTasks(tasks, f(), ctx());
    expect(ids(sortPanelTasks(list, { sort: "project", reverse: false }, ctx()))).toEqual(["overdue", "upcoming", "undated", "today", "later"]);
    expect(ids(sortPanelTasks(list, { sort: "duration", reverse: false }, ctx()))).toEqual(["upcoming", "overdue", "today", "later", "undated"]);
    expect(ids(sortPanelTasks(list, { sort: "due", reverse: true }, ctx()))).toEqual(["upcoming", "later", "today", "overdue", "undated"]);
  });

  it("groups by date; No date starts collapsed unless it is the only group", () => {
    const groups = groupPanelTasks(filterPanelTasks(tasks, f(), ctx()), "date", ctx());
    expect(groups.map((g) => [g.label, ids(g.tasks), g.startsCollapsed])).toEqual([
      ["Overdue", ["overdue"], false],
      ["Today", ["today"], false],
      ["Later this view", ["later"], false],
      ["Upcoming", ["upcoming"], false],
      ["No date", ["undated"], true],
    ]);
    expect(groupPanelTasks([task("x")], "date", ctx())[0]!.startsCollapsed).toBe(false);
    expect(groupPanelTasks(tasks.slice(0, 3), "project", ctx()).map((g) => g.label)).toEqual(["Inbox", "Garden", "Taxes"]);
    expect(groupPanelTasks(tasks.slice(0, 2), "priority", ctx()).map((g) => g.label)).toEqual(["Priority 1", "Priority 4"]);
  });

  it("shows a chip per active filter; clearing keeps the sort and the grouping", () => {
    const filters = f({ show: "scheduled", dates: ["today", "overdue"], projects: [":inbox", "p1", "gone"], priorities: [3, 1], calendars: [":none", "work"], sprint: "active", completed: true, sort: "title", reverse: true, group: "project" });
    expect(panelFilterChips(filters, { ...ctx(), search: " milk " }).map((c) => c.label)).toEqual([
      "“milk”",
      "Block ahead",
      "Overdue, Today",
      "Inbox",
      "Garden",
      "?",
      "P1, P3",
      "No calendar",
      "Work",
      "Active sprint (none running)",
      "Incl. completed",
    ]);
    expect(panelFilterChips(PANEL_DEFAULTS, ctx())).toEqual([]);
    expect(panelFilterChips({ ...PANEL_DEFAULTS, dates: [] }, ctx()).map((c) => c.label)).toEqual(["Any date"]);
    expect(clearFilters(filters)).toEqual({ ...PANEL_DEFAULTS, sort: "title", reverse: true, group: "project" });
    expect([countLine(1, 1, false), countLine(2, 5, true), countLine(2, 5, false)]).toEqual(["1 task", "2 tasks · 3 hidden", "2 tasks"]);
  });

  it("counts the union of blocks up to now: 09:00–10:00 and 09:30–11:00 at 10:30 make 90 minutes, last today", () => {
    const blocks = [block("t", "09:00", 60), block("t", "09:30", 90)];
    expect(blocksSummary(blocks, localInstantAt(TODAY, 630), TODAY, null)).toBe("2 blocks · 1 h 30 min · last today");
    expect(blocksSummary([block("t", "14:00", 30)], localInstantAt(TODAY, 630), TODAY, null)).toMatch(/^1 block · next today /);
    expect(blocksSummary([], 0, TODAY, null)).toBeNull();
  });

  it.each<[string, [number, number][], number, number]>([
    ["disjoint", [[0, 10], [20, 30]], 100, 20],
    ["nested", [[0, 30], [10, 20]], 100, 30],
    ["chained", [[0, 10], [10, 20], [15, 40]], 100, 40],
    ["cut at now", [[0, 60]], 45, 45],
    ["all in the future", [[50, 60]], 45, 0],
  ])("covered minutes: %s", (_name, spans, until, minutes) => {
    const m = 60000;
    expect(coveredMinutes(spans.map(([a, b]) => [a * m, b * m]), until * m)).toBe(minutes);
  });

  it("reads stored filters, dropping unknown members and duplicates", () => {
    expect(calendarPanelSettings.read({ dates: ["today", "today", "someday"], priorities: [1, 5, "2"], sort: "random", group: "project", show: "scheduled" })).toMatchObject({
      dates: ["today"],
      priorities: [1],
      sort: "due",
      group: "project",
      show: "scheduled",
    });
  });

  it("carries the former preferences over without the search or `show`", () => {
    expect(formerPanelFields('{"search":"x","show":"scheduled","sort":"priority","dates":["week"],"group":"bogus"}')).toEqual({ sort: "priority", dates: ["week"], group: "date" });
    expect(formerPanelFields("[1,2]")).toBeNull();
    expect(formerPanelFields("not json")).toBeNull();
  });
});

describe("task queries", () => {
  it("puts a task due today in today and the week, not overdue", () => {
    const t = task("x", { due: TODAY });
    expect([inDateBucket(t, "today", TODAY), inDateBucket(t, "week", TODAY), inDateBucket(t, "overdue", TODAY)]).toEqual([true, true, false]);
  });

  it("matches every word in any order", () => {
    expect(matchesText(task("x", { title: "buy oat milk" }), "milk  Buy")).toBe(true);
    expect(matchesText(task("x", { title: "buy oat milk" }), "milk bread")).toBe(false);
  });

  it("sorts titles naturally and keeps undated tasks last either way", () => {
    const list = [task("a", { title: "Task 10" }), task("b", { title: "Task 2" }), task("c", { title: "élan" }), task("d", { title: "Elan" })];
    expect(ids([...list].sort(taskComparator("title", 1)))).toEqual(["c", "d", "b", "a"]);
    const dated = [task("u"), task("t", { due: TODAY, due_time: "09:00" }), task("n", { due: TODAY })];
    expect(ids([...dated].sort(taskComparator("due", 1)))).toEqual(["t", "n", "u"]);
    expect(ids([...dated].sort(taskComparator("due", -1)))).toEqual(["t", "n", "u"]);
  });
});
