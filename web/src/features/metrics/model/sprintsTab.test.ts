import { describe, expect, it } from "vitest";
import type { Sprint } from "../../boards";
import { burnUpSubtitle, capacityHoursValue, carriedTickets, carryOverDetail, chooseSprint, sprintOptions, velocityBars } from "./sprintsTab";

const TODAY = "2025-03-05";
const NAMES = new Map([
  ["garden", "Garden"],
  ["house", "House"],
]);

function sprint(id: string, start: string, end: string, extra: Partial<Sprint> = {}): Sprint {
  return {
    id,
    boardId: "all",
    shared: true,
    name: id,
    start,
    end,
    goal: "",
    closedAt: null,
    completedOn: null,
    plannedEnd: null,
    mergedInto: null,
    carried: [],
    live: true,
    ...extra,
  };
}

const own = (board: string): Partial<Sprint> => ({ boardId: board, shared: false });

describe("sprints on offer", () => {
  const list = [
    sprint("old", "2025-02-01", "2025-02-14", { closedAt: 1 }),
    sprint("now", "2025-03-03", "2025-03-16"),
    sprint("garden", "2025-03-01", "2025-03-09", own("garden")),
    sprint("gone", "2025-03-01", "2025-03-09", own("archived")),
    sprint("inbox", "2025-03-01", "2025-03-09", own("inbox")),
    sprint("merged", "2025-03-03", "2025-03-16", { mergedInto: "now" }),
    sprint("next", "2026-01-05", "2026-01-18"),
  ];

  it("lists shared and live project sprints, newest first, with dates and the running mark", () => {
    expect(sprintOptions(list, undefined, NAMES, TODAY).map((o) => o.label)).toEqual([
      "next (Jan 5, 2026 – Jan 18, 2026)",
      "now (Mar 3 – Mar 16) · now",
      "Garden · garden (Mar 1 – Mar 9) · now",
      "old (Feb 1 – Feb 14)",
    ]);
  });

  it("keeps only the scoped project's own sprints, and none for the Inbox", () => {
    expect(sprintOptions(list, "house", NAMES, TODAY).map((o) => o.sprint.id)).toEqual(["next", "now", "old"]);
    expect(sprintOptions(list, "garden", NAMES, TODAY).map((o) => o.label)).toContain("garden (Mar 1 – Mar 9) · now");
    expect(sprintOptions(list, null, NAMES, TODAY)).toEqual([]);
  });

  it.each([
    ["the named one", "old", "old"],
    ["the shared running one for an unknown id", "merged", "now"],
    ["the shared running one without an id", null, "now"],
  ])("chooses %s", (_, param, id) => {
    expect(chooseSprint(sprintOptions(list, undefined, NAMES, TODAY), param, TODAY)?.id).toBe(id);
  });

  it("falls back to any running sprint, the latest started, then the first", () => {
    const running = sprintOptions([sprint("g", "2025-03-01", "2025-03-09", own("garden")), sprint("n", "2026-01-05", "2026-01-18")], undefined, NAMES, TODAY);
    expect(chooseSprint(running, null, TODAY)?.id).toBe("g");
    const past = sprintOptions([sprint("a", "2025-01-01", "2025-01-14"), sprint("b", "2025-02-01", "2025-02-14"), sprint("c", "2026-01-05", "2026-01-18")], undefined, NAMES, TODAY);
    expect(chooseSprint(past, null, TODAY)?.id).toBe("b");
    const future = sprintOptions([sprint("c", "2026-01-05", "2026-01-18"), sprint("d", "2026-02-05", "2026-02-18")], undefined, NAMES, TODAY);
    expect(chooseSprint(future, null, TODAY)?.id).toBe("d");
    expect(chooseSprint([], null, TODAY)).toBeNull();
  });
});

describe("burn-up subtitle", () => {
  it("names the owner, the dates, the length and an early finish", () => {
    const done = sprint("Sprint 4", "2025-02-17", "2025-02-26", { closedAt: 1, plannedEnd: "2025-03-02" });
    expect(burnUpSubtitle(done, undefined, NAMES, TODAY)).toBe("All projects · Sprint 4 · Feb 17 – Feb 26 · 10 days (completed early; planned to Mar 2)");
    expect(burnUpSubtitle(sprint("S", "2025-03-05", "2025-03-05"), "garden", NAMES, TODAY)).toBe("Garden · S · Mar 5 – Mar 5 · 1 day");
  });
});

describe("capacity hours", () => {
  it.each([
    [2.3, 2.5],
    [2.2, 2],
    [0.1, 0.5],
    [40, 16],
    [Number.NaN, null],
  ])("%s hours store as %s", (given, stored) => {
    expect(capacityHoursValue(given)).toBe(stored);
  });
});

describe("carry-over and velocity", () => {
  const NOW = Date.UTC(2025, 2, 5, 12);
  async function setup() {
    const { openTestEngine } = await import("../../tasks/testing/engine");
    const engine = await openTestEngine({ now: () => NOW });
    const task = (id: string, fields: Record<string, unknown>) => engine.set("task", id, { title: id, order: id, done: false, ...fields });
    await engine.set("project", "garden", { name: "Garden", order: "a" });
    await engine.set("project", "house", { name: "House", order: "b" });
    const closed = { closed_at: NOW - 86_400_000, completed_on: "2025-03-04" };
    await engine.set("sprint", "s1", { board_id: "all", name: "Sprint 1", start: "2025-02-17", end: "2025-03-02", ...closed, carry_a: { task_id: "moved", project_id: "garden", points: 3, to: "s2" }, carry_b: { task_id: "gone", project_id: "house", points: 1, to: null } });
    await engine.set("sprint", "s2", { board_id: "all", name: "Sprint 2", start: "2025-03-03", end: "2025-03-16", closed_at: null });
    await engine.set("sprint", "g1", { board_id: "garden", name: "Week", start: "2025-02-03", end: "2025-02-09", ...closed });
    await engine.set("sprint", "h1", { board_id: "house", name: "Week", start: "2025-02-03", end: "2025-02-09", ...closed });
    await task("moved", { project_id: "garden", sprint_id: "s2", effort: "l" });
    await task("left", { project_id: "garden", sprint_id: "s1", effort: "s" });
    await task("won", { project_id: "garden", sprint_id: "s1", effort: "m", done: true, done_at: Date.UTC(2025, 1, 20, 12) });
    await task("g", { project_id: "garden", sprint_id: "g1", effort: "m", done: true, done_at: Date.UTC(2025, 1, 5, 12) });
    await task("h", { project_id: "house", sprint_id: "h1", effort: "l", done: true, done_at: Date.UTC(2025, 1, 5, 12) });
    const { gameData, completionOccurrences } = await import("../../progress");
    const { liveSprints } = await import("../../boards");
    const data = gameData(engine);
    return { data, finished: completionOccurrences(data), sprints: liveSprints(engine) };
  }
  const nameOf = (id: string) => (id === "s2" ? "Sprint 2" : null);

  it("lists where unfinished tickets went, deleted ones included, and those still in it", async () => {
    const { data, finished, sprints } = await setup();
    const { sprintStatistics } = await import("../../boards");
    const s1 = sprints.find((s) => s.id === "s1")!;
    const stats = sprintStatistics(data, finished, s1, { now: NOW });
    expect(carryOverDetail(s1, stats, data, undefined, sprints)).toBe("3 unfinished tickets: 1 to Sprint 2, 1 to the backlog, 1 still in it");
    expect(carriedTickets(s1, data, undefined, nameOf)).toEqual([
      { taskId: "gone", title: "A deleted ticket", points: 1, to: "Backlog" },
      { taskId: "moved", title: "moved", points: 3, to: "Sprint 2" },
    ]);
    expect(carriedTickets(s1, data, "garden", nameOf).map((c) => c.taskId)).toEqual(["moved"]);
    const s2 = sprints.find((s) => s.id === "s2")!;
    expect(carryOverDetail(s2, sprintStatistics(data, finished, s2, { now: NOW }), data, undefined, sprints)).toBe("counted once the sprint is completed");
  });

  it("names the sprints tickets went to in sprint order, the backlog last", async () => {
    const { openTestEngine } = await import("../../tasks/testing/engine");
    const engine = await openTestEngine({ now: () => NOW });
    await engine.set("project", "garden", { name: "Garden", order: "a" });
    const carry = (task: string, to: string | null) => ({ task_id: task, project_id: "garden", points: 1, to });
    // Task ids, carry order and sprint ids all disagree with the sprints' start dates.
    await engine.set("sprint", "s1", {
      board_id: "all",
      name: "Sprint 1",
      start: "2025-02-17",
      end: "2025-03-02",
      closed_at: NOW - 86_400_000,
      completed_on: "2025-03-02",
      carry_a: carry("a", null),
      carry_b: carry("b", "z-next"),
      carry_c: carry("c", "a-later"),
      carry_d: carry("d", "z-next"),
      carry_e: carry("e", "gone"),
    });
    await engine.set("sprint", "z-next", { board_id: "all", name: "Sprint 2", start: "2025-03-03", end: "2025-03-16", closed_at: null });
    await engine.set("sprint", "a-later", { board_id: "all", name: "Sprint 3", start: "2025-03-17", end: "2025-03-30", closed_at: null });
    const { gameData, completionOccurrences } = await import("../../progress");
    const { liveSprints, sprintStatistics } = await import("../../boards");
    const data = gameData(engine);
    const sprints = liveSprints(engine);
    const s1 = sprints.find((s) => s.id === "s1")!;
    const stats = sprintStatistics(data, completionOccurrences(data), s1, { now: NOW });
    expect(carryOverDetail(s1, stats, data, undefined, sprints)).toBe("5 unfinished tickets: 2 to Sprint 2, 1 to Sprint 3, 2 to the backlog");
  });

  it("joins project sprints of the same dates into one bar and keeps the order of their ends", async () => {
    const { data, finished, sprints } = await setup();
    expect(velocityBars(data, finished, sprints, undefined, NAMES, NOW)).toEqual([
      { id: "g1", label: "Week · 2 projects", points: 5 },
      { id: "s1", label: "Sprint 1", points: 2 },
    ]);
    expect(velocityBars(data, finished, sprints, "garden", NAMES, NOW).map((b) => [b.label, b.points])).toEqual([
      ["Week", 2],
      ["Sprint 1", 2],
    ]);
    expect(velocityBars(data, finished, sprints, null, NAMES, NOW)).toEqual([]);
  });
});
