import { afterAll, afterEach, describe, expect, it } from "vitest";
import { datePreferences, setDatePreferences } from "../../../lib/dates/format";
import { weekOf, windowText } from "./timeTab";

const preferencesBefore = { ...datePreferences() };
afterAll(() => setDatePreferences(preferencesBefore));
afterEach(() => setDatePreferences({ timeFormat: "24h" }));

describe("time tab texts", () => {
  it.each([
    ["24h", 9, "09:00–11:00"],
    ["12h", 9, "9:00–11:00 AM"],
    ["12h", 11, "11:00 AM–1:00 PM"],
  ] as const)("%s: the window from %d reads %s", (timeFormat, hour, text) => {
    setDatePreferences({ timeFormat });
    expect(windowText(hour)).toBe(text);
  });

  it("starts weeks on the chosen weekday", () => {
    expect(weekOf("2026-03-12", 1)).toBe("2026-03-09");
    expect(weekOf("2026-03-12", 0)).toBe("2026-03-08");
    expect(weekOf("2026-03-09", 1)).toBe("2026-03-09");
  });
});

describe("open-ended work", () => {
  it("counts overlapping open-ended blocks once in the total, each in full for its task", async () => {
    const { openTestEngine } = await import("../../tasks/testing/engine");
    const { gameData } = await import("../../progress");
    const { openEndedWork } = await import("./timeTab");
    const now = new Date(2026, 2, 10, 18).getTime();
    const engine = await openTestEngine({ now: () => now });
    await engine.set("task", "a", { title: "Research", effort: "open", order: "a" });
    await engine.set("task", "b", { title: "Reading", effort: "open", order: "b", done: true, done_at: now });
    await engine.set("task", "c", { title: "Sized", effort: "m", order: "c" });
    await engine.set("block", "1", { task_id: "a", date: "2026-03-10", time: "09:00", duration: 60 });
    await engine.set("block", "2", { task_id: "a", date: "2026-03-10", time: "11:00", duration: 60 });
    await engine.set("block", "3", { task_id: "b", date: "2026-03-10", time: "09:30", duration: 60 });
    await engine.set("block", "4", { task_id: "c", date: "2026-03-10", time: "13:00", duration: 60 });
    const work = openEndedWork(gameData(engine), now, undefined);
    expect(work.minutes).toBe(150);
    expect(work.top.map((r) => [r.title, r.minutes, r.blocks, r.done])).toEqual([
      ["Research", 120, 2, false],
      ["Reading", 60, 1, true],
    ]);
  });
});
