import { describe, expect, it } from "vitest";
import { gameData } from "../../progress";
import { openTestEngine } from "../../tasks/testing/engine";
import { bestWindow, hasWorked, minutesByHour, projectSeries, sharedMinutesByDay, totalByDay, workedIntervals, type WorkedInterval } from "./worked";

const at = (h: number, m = 0) => new Date(2026, 2, 10, h, m).getTime();
const DAY = "2026-03-10";
const iv = (project: string, start: number, end: number, taskId = project): WorkedInterval => ({ taskId, project, start, end });

describe("worked time", () => {
  it("two projects' blocks over the same hour get half an hour each, and the hour counts once", () => {
    const per = sharedMinutesByDay([iv("a", at(9), at(10)), iv("b", at(9), at(10))]);
    expect(per.get("a")?.get(DAY)).toBe(30);
    expect(per.get("b")?.get(DAY)).toBe(30);
    expect(totalByDay(per).get(DAY)).toBe(60);
  });

  it("one project's overlapping blocks count each minute once; partial overlap is shared only where it overlaps", () => {
    const per = sharedMinutesByDay([iv("a", at(9), at(10)), iv("a", at(9, 30), at(10, 30)), iv("b", at(10), at(11))]);
    expect(per.get("a")?.get(DAY)).toBe(60 + 15);
    expect(per.get("b")?.get(DAY)).toBe(15 + 30);
  });

  it("splits a block across local midnight", () => {
    const per = sharedMinutesByDay([iv("a", at(23), at(25))]);
    expect(Object.fromEntries(per.get("a")!)).toEqual({ [DAY]: 60, "2026-03-11": 60 });
  });

  it("nine projects with time plus the Inbox show seven series and Other (3)", () => {
    const per = new Map<string, Map<string, number>>();
    for (let i = 1; i <= 9; i++) per.set(`p${i}`, new Map([[DAY, 100 - i]]));
    per.set("inbox", new Map([[DAY, 5]]));
    const series = projectSeries(per, [DAY], (p) => `Project ${p}`);
    expect(series.map((s) => s.label)).toEqual(["Project p1", "Project p2", "Project p3", "Project p4", "Project p5", "Project p6", "Project p7", "Other (3)"]);
    expect(series[7]).toMatchObject({ tone: "other", values: [92 + 91 + 5] });
  });

  it("orders series by total, then name, and keeps eight without merging", () => {
    const per = new Map([
      ["b", new Map([[DAY, 10]])],
      ["a", new Map([[DAY, 10]])],
      ["inbox", new Map([[DAY, 20]])],
    ]);
    expect(projectSeries(per, [DAY], (p) => p.toUpperCase()).map((s) => s.label)).toEqual(["Inbox", "A", "B"]);
  });

  it("finds the best two-hour window, the first winning a tie", () => {
    const hours = minutesByHour([iv("a", at(9), at(10)), iv("a", at(14), at(15)), iv("b", at(9, 30), at(10, 0))], at(0));
    expect(hours[9]).toBe(60);
    expect(hours[14]).toBe(60);
    expect(bestWindow(hours)).toBe(8);
    expect(bestWindow(new Array(24).fill(0))).toBeNull();
  });

  it("reads blocks under their task's live project, else the Inbox, clipped to now", async () => {
    const engine = await openTestEngine({ now: () => at(12) });
    await engine.set("project", "p", { name: "Home", order: "a" });
    await engine.set("task", "t1", { title: "A", project_id: "p", order: "a" });
    await engine.set("task", "t2", { title: "B", project_id: "gone", order: "b" });
    await engine.set("block", "b1", { task_id: "t1", date: DAY, time: "09:00", duration: 60 });
    await engine.set("block", "b2", { task_id: "t2", date: DAY, time: "11:30", duration: 60 });
    const list = workedIntervals(gameData(engine), at(12));
    expect(list.map((w) => [w.project, w.end - w.start])).toEqual([
      ["p", 3_600_000],
      ["inbox", 1_800_000],
    ]);
  });

  it("leaves out what the caller skips: work ended before `since`, other scopes, other tasks", async () => {
    const engine = await openTestEngine({ now: () => at(12) });
    await engine.set("project", "p", { name: "Home", order: "a" });
    await engine.set("task", "old", { title: "Old", project_id: "p", order: "a" });
    await engine.set("task", "span", { title: "Across", order: "b" });
    await engine.set("task", "late", { title: "Later", project_id: "p", order: "c" });
    await engine.set("block", "b1", { task_id: "old", date: DAY, time: "08:00", duration: 60 });
    await engine.set("block", "b2", { task_id: "span", date: DAY, time: "08:30", duration: 120 });
    await engine.set("block", "b3", { task_id: "late", date: DAY, time: "13:00", duration: 60 });
    const data = gameData(engine);
    const read = (options: Parameters<typeof workedIntervals>[2]) => workedIntervals(data, at(12), options).map((w) => w.taskId);
    expect(read({})).toEqual(["old", "span"]);
    // One ending at 9:00 is out; one running across 9:00 stays, whole.
    expect(workedIntervals(data, at(12), { since: at(9) }).map((w) => [w.taskId, w.start])).toEqual([["span", at(8, 30)]]);
    expect(read({ scope: "p" })).toEqual(["old"]);
    expect(read({ scope: null })).toEqual(["span"]);
    expect(read({ taskIds: ["span", "late", "missing"] })).toEqual(["span"]);
    expect([hasWorked(data, at(12), undefined), hasWorked(data, at(12), "p"), hasWorked(data, at(8), "p"), hasWorked(data, at(12), "elsewhere")]).toEqual([true, true, false, false]);
  });
});
