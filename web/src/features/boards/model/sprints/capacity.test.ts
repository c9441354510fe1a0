import { describe, expect, it } from "vitest";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { adhdSection, completionOccurrences, gameData } from "../../../progress";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, writeProject, writeSprint, writeTask } from "../../testing/sprints";
import { capacityRates, capacityTexts, median, metricsLink, plannedPoints, sprintCapacity, type CapacityRates } from "./capacity";
import { liveSprints } from "./record";
import { sprintStatistics, sprintVelocity } from "./statistics";

const open = () => openTestEngine({ now: () => SPRINT_NOW });
const RATES: CapacityRates = { hoursPerDay: 3, hoursFrom: "guess", minutesPerPoint: 45, samples: 0, pace: null };
const FIVE_LEFT = { start: "2025-03-03", end: "2025-03-16" };
const ON_12TH = "2025-03-12";

describe("sprint capacity", () => {
  it("fits 20 points in 5 days of 3 hours at 45 minutes a point", () => {
    const c = sprintCapacity(FIVE_LEFT, { today: ON_12TH, hoursPerDay: 3, minutesPerPoint: 45, planned: 12, pacePerDay: null });
    expect(c).toMatchObject({ days: 5, fits: 20, limit: 20, mix: { l: 6, m: 1, s: 0 }, over: false });
    const t = capacityTexts(c, RATES, null);
    expect(t.summary).toBe("All projects 12 pts · fits ~20 pts");
    expect(t.lines[0]).toBe("5 days left × 3h/day ÷ 45 min per point ≈ 20 pts (≈ 6 L + 1 M).");
    expect(t.title).toBe("What fits in this sprint");
    expect(t.warning).toBeNull();
  });

  it("plans by the pace when it is lower", () => {
    const pace = { average: 21, perDay: 1.5, sprints: 3 };
    const c = sprintCapacity(FIVE_LEFT, { today: ON_12TH, hoursPerDay: 3, minutesPerPoint: 45, planned: 10, pacePerDay: 1.5 });
    expect(c).toMatchObject({ pacePoints: 8, limit: 8, over: true });
    const t = capacityTexts(c, { ...RATES, pace }, 4);
    expect(t.summary).toBe("This project 4 pts · all projects 10 pts · fits ~20 pts by hours · you usually finish ~8 pts");
    expect(t.warning).toBe("2 pts more than you usually finish");
    expect(t.title).toBe("More planned than fits");
    expect(t.lines[1]).toBe("By your pace: you usually finish ~21 pts a sprint (1.5 pts a day), going by your last 3 completed sprints — about 8 pts in the 5 days left. Plan by the lower of the two.");
    expect(t.lines.at(-1)).toBe("Nothing’s wrong — maybe move a ticket or two to the next sprint, or split a big one.");
  });

  it("warns against the hours when they are the lower", () => {
    const c = sprintCapacity(FIVE_LEFT, { today: ON_12TH, hoursPerDay: 0.5, minutesPerPoint: 30, planned: 7, pacePerDay: null });
    expect(c.fits).toBe(5);
    const t = capacityTexts(c, { ...RATES, hoursPerDay: 0.5, minutesPerPoint: 30 }, null);
    expect(t.warning).toBe("2 pts more than fits across all projects");
    expect(t.lines[0]).toBe("5 days left × 30 min/day ÷ 30 min per point ≈ 5 pts (≈ 1 L + 1 M).");
  });

  it.each([
    ["the last day", "2025-03-16", 1, 6],
    ["after the end", "2025-03-17", 0, 0],
  ])("on %s: %i day left", (_, today, days, fits) => {
    const c = sprintCapacity(FIVE_LEFT, { today, hoursPerDay: 3, minutesPerPoint: 30, planned: 1, pacePerDay: null });
    expect([c.days, c.fits]).toEqual([days, fits]);
    if (fits === 0) expect(capacityTexts(c, RATES, null).lines[0]).toContain("(nothing)");
  });

  it.each([
    [[], null],
    [[5], 5],
    [[1, 9, 3], 3],
    [[60, 120, 180, 600], 150],
  ])("median of %j is %s", (values, expected) => expect(median(values)).toBe(expected));

  it("links to the metrics page's sprint tab", () => expect(metricsLink("work", "sprint-all-2025-03-03")).toBe("/metrics?tab=sprints&project=work&sprint=sprint-all-2025-03-03"));
});

describe("capacity rates", () => {
  it("guesses 3 hours and 30 minutes a point with nothing to learn from", async () => {
    const engine = await open();
    const rates = capacityRates(engine, SPRINT_NOW);
    expect(rates).toMatchObject({ hoursPerDay: 3, hoursFrom: "guess", minutesPerPoint: 30, samples: 0, pace: null });
    const c = sprintCapacity(FIVE_LEFT, { today: ON_12TH, hoursPerDay: 3, minutesPerPoint: 30, planned: 0, pacePerDay: null });
    expect(capacityTexts(c, rates, null).lines.at(-2)).toBe(
      "Hours per day: a starting guess until you’ve spent some time in work blocks. Minutes per point: a starting guess until finished tickets have time spent.",
    );
  });

  it("takes the setting, else learns the median of worked days and the minutes a point took", async () => {
    const engine = await open();
    const today = localDateOf(SPRINT_NOW);
    await writeProject(engine, "work");
    await writeTask(engine, "a", { project_id: "work", effort: "m", done: true, done_at: SPRINT_NOW - 1000 });
    await writeTask(engine, "b", { project_id: "work", effort: "open", done: true, done_at: SPRINT_NOW - 1000 });
    const block = (id: string, task: string, date: string, time: string, duration: number) =>
      engine.set("block", id, { task_id: task, date, time, duration, created_at: 1, deleted_at: null });
    await block("b1", "a", addDays(today, -2), "09:00", 60);
    await block("b2", "a", addDays(today, -2), "09:30", 60);
    await block("b3", "b", addDays(today, -3), "10:00", 180);
    await block("b4", "a", addDays(today, -40), "10:00", 600);
    const learned = capacityRates(engine, SPRINT_NOW);
    // Worked days: 90 and 180 minutes; the even count takes the mean.
    expect(learned.hoursPerDay).toBe(2.25);
    expect(learned.hoursFrom).toBe("learned");
    // Only the sized ticket counts: 90 + 600 minutes for 2 points.
    expect([learned.minutesPerPoint, learned.samples]).toEqual([345, 1]);
    await adhdSection.set(engine, { capacityHours: 6 });
    expect(capacityRates(engine, SPRINT_NOW)).toMatchObject({ hoursPerDay: 6, hoursFrom: "setting" });
  });
});

describe("statistics and velocity", () => {
  it("counts open, done and carried points, leaving the Inbox out", async () => {
    const engine = await open();
    await writeProject(engine, "work");
    await writeProject(engine, "home");
    const s = await writeSprint(engine, "s", {
      start: "2025-02-24",
      end: "2025-03-09",
      carry_gone: { task_id: "gone", project_id: "work", points: 3, to: null },
      carry_a: { task_id: "a", project_id: "work", points: 2, to: "s" },
    });
    await writeTask(engine, "a", { project_id: "work", sprint_id: "s", effort: "m" });
    await writeTask(engine, "b", { project_id: "home", sprint_id: "s", effort: "l", done: true, done_at: new Date(2025, 1, 25, 12).getTime() });
    await writeTask(engine, "c", { project_id: "work", sprint_id: "s", effort: "xl", done: true, done_at: Date.UTC(2025, 2, 20, 12) });
    await writeTask(engine, "inbox", { sprint_id: "s", effort: "xl" });
    const data = gameData(engine);
    const finished = completionOccurrences(data);
    const all = sprintStatistics(data, finished, s, { now: SPRINT_NOW });
    expect(all).toMatchObject({ openPoints: 2, openTickets: 1, donePoints: 8, doneTickets: 2, doneOutside: 1, doneOutsidePoints: 5, carriedPoints: 3, scope: 13 });
    expect(all.rate).toBeCloseTo(8 / 13);
    expect(all.burnUp[1]).toEqual({ date: "2025-02-25", done: 3, scope: 13 });
    expect(all.burnUp.at(-1)!.done).toBeNull();
    const work = sprintStatistics(data, finished, s, { now: SPRINT_NOW, project: "work" });
    expect([work.openPoints, work.donePoints, work.carriedPoints]).toEqual([2, 5, 3]);
  });

  it("paces by the last six completed groups, board sprints with equal dates joined", async () => {
    const engine = await open();
    await writeProject(engine, "work");
    await writeProject(engine, "home");
    for (let i = 0; i < 8; i++) {
      const start = addDays("2024-10-07", 14 * i);
      await writeSprint(engine, `sprint-all-${start}`, { start, end: addDays(start, 13), closed_at: 1 });
      await writeTask(engine, `t${i}`, { project_id: "work", sprint_id: `sprint-all-${start}`, effort: "l", done: true, done_at: Date.parse(`${addDays(start, 2)}T12:00:00Z`) });
    }
    await writeSprint(engine, "old-h", { board_id: "home", start: "2025-02-10", end: "2025-02-16", closed_at: 1 });
    await writeSprint(engine, "old-w", { board_id: "work", start: "2025-02-10", end: "2025-02-16", closed_at: 1 });
    await writeTask(engine, "h", { project_id: "home", sprint_id: "old-h", effort: "s", done: true, done_at: Date.UTC(2025, 1, 11, 12) });
    await writeTask(engine, "w", { project_id: "work", sprint_id: "old-w", effort: "m", done: true, done_at: Date.UTC(2025, 1, 11, 12) });
    // A board sprint folded into a shared one is not a sprint of its own.
    await writeSprint(engine, "folded", { board_id: "work", start: "2025-02-17", end: "2025-03-02", closed_at: 1, merged_into: "sprint-all-2025-02-17" });
    await writeTask(engine, "f", { project_id: "work", sprint_id: "folded", effort: "xl", done: true, done_at: Date.UTC(2025, 1, 18, 12) });
    const data = gameData(engine);
    const v = sprintVelocity(data, completionOccurrences(data), liveSprints(engine), { now: SPRINT_NOW });
    // Five shared sprints of 3 points and 14 days, and one joined group of 3 points and 7 days.
    expect(v).toEqual({ average: 3, perDay: 18 / 77, sprints: 6 });
  });

  it("sums the planned points across projects, the Inbox left out", async () => {
    const engine = await open();
    await writeProject(engine, "work");
    await writeProject(engine, "home");
    const s = await writeSprint(engine, "s", { start: "2025-03-03", end: "2025-03-16" });
    await writeTask(engine, "a", { project_id: "work", sprint_id: "s", effort: "xl" });
    await writeTask(engine, "b", { project_id: "home", sprint_id: "s" });
    await writeTask(engine, "c", { project_id: "home", sprint_id: "s", effort: "open" });
    await writeTask(engine, "d", { sprint_id: "s", effort: "l" });
    await writeTask(engine, "e", { project_id: "work", sprint_id: "s", done: true, done_at: 1 });
    expect(plannedPoints(engine, s, "work", "2025-03-05")).toEqual({ all: 6, board: 5 });
  });
});
