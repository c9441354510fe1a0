import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../testing/engine";
import {
  calendarLabel,
  calendarTarget,
  calendarTargetLabel,
  primaryCalendar,
  projectCalendarOf,
  resolveCalendar,
  taskCalendarValue,
  type CalendarRef,
  type TargetValues,
} from "./calendarTarget";

const cal = (id: string, over: Partial<CalendarRef> = {}): CalendarRef => ({ id, summary: id.toUpperCase(), primary: false, writable: true, ...over });
const CALS = [cal("ro", { writable: false }), cal("work"), cal("home", { primary: true })];

describe("the calendar target chain", () => {
  it.each<[string, TargetValues, string | null, readonly CalendarRef[], ReturnType<typeof calendarTarget>, string]>([
    ["the block's own wins over a task on none", { block: "work", task: "none", project: "home" }, null, CALS, { value: "work", source: "block" }, "WORK · this block’s own"],
    ["the task's own", { task: "home", project: "work" }, "work", CALS, { value: "home", source: "task" }, "HOME · task’s own"],
    ["none at the project stops the chain", { project: "none" }, "work", CALS, { value: "none", source: "project" }, "Not on a calendar"],
    ["from the project", { project: "work" }, "home", CALS, { value: "work", source: "project" }, "WORK · from project"],
    ["an unknown own calendar reads as its id", { task: "gone@x" }, null, CALS, { value: "gone@x", source: "task" }, "gone@x · task’s own"],
    ["the default", {}, "work", CALS, { value: "work", source: "default" }, "Default (WORK)"],
    ["the primary", { block: "", task: null }, null, CALS, { value: "home", source: "primary" }, "Default (HOME)"],
    ["the first writable without a primary", {}, null, [cal("ro", { writable: false }), cal("w")], { value: "w", source: "primary" }, "Default (W)"],
    ["nothing known", {}, null, [], { value: null, source: "primary" }, "Default"],
  ])("%s", (_name, values, defaultId, calendars, target, label) => {
    expect(calendarTarget(values, defaultId, calendars)).toEqual(target);
    expect(calendarTargetLabel(target, calendars)).toBe(label);
  });

  it("resolves values to calendar ids; none resolves to no calendar", () => {
    expect(resolveCalendar("none", "work", CALS)).toBeNull();
    expect(resolveCalendar("x", "work", CALS)).toBe("x");
    expect(resolveCalendar(null, "work", CALS)).toBe("work");
    expect(resolveCalendar("", null, CALS)).toBe("home");
    expect(resolveCalendar(null, null, [])).toBeNull();
    expect(primaryCalendar([cal("ro", { writable: false }), cal("w")])!.id).toBe("w");
    expect(primaryCalendar([cal("ro", { writable: false })])).toBeNull();
  });

  it.each([
    ["none", null, CALS, "Not on a calendar"],
    [null, null, CALS, "Default (HOME)"],
    [null, "lost", CALS, "Default (lost)"],
    [null, null, [], "Default calendar"],
    ["work", null, CALS, "WORK"],
    ["lost", null, CALS, "lost (unavailable)"],
  ] as const)("calendarLabel(%s) with default %s", (value, defaultId, calendars, label) => {
    expect(calendarLabel(value, defaultId, calendars)).toBe(label);
  });

  it("looks up project calendars and takes block, task, then project values", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "p", { name: "P", calendar_id: "work" });
    await engine.set("project", "q", { name: "Q", calendar_id: "" });
    const lookup = projectCalendarOf(engine);
    expect([lookup("p"), lookup("q"), lookup("missing")]).toEqual(["work", null, null]);
    expect(taskCalendarValue({ calendarId: null, projectId: "p" }, lookup)).toBe("work");
    expect(taskCalendarValue({ calendarId: "none", projectId: "p" }, lookup)).toBe("none");
    expect(taskCalendarValue({ calendarId: "none", projectId: "p" }, lookup, { calendarId: "home" })).toBe("home");
    expect(taskCalendarValue({ calendarId: null, projectId: null }, lookup, { calendarId: null })).toBeNull();
  });
});
