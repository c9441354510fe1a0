import { describe, expect, it } from "vitest";
import type { PaintedCalendar } from "../../calendar";
import { card } from "../testing/context";
import { describeRepeat, describeRule, type RoutineRule } from "../../tasks";
import { repeatCell, repeatTitle } from "../model/repeatText";
import { calendarMark } from "./cardExtras";

const painted = (id: string, summary: string, primary = false): PaintedCalendar => ({
  id,
  summary,
  primary,
  writable: true,
  color: "#336699",
  paint: { color: "#336699", edge: "#224466", patterned: false },
});
const calendars = [painted("home", "Home", true), painted("work", "Work")];
const options = (more: Partial<Parameters<typeof calendarMark>[1]> = {}) => ({
  calendars,
  defaultCalendarId: null,
  removeDone: false,
  projectCalendar: (p: string) => (p === "job" ? "work" : null),
  ...more,
});

describe("calendarMark", () => {
  it.each<[string, Record<string, unknown>, Partial<Parameters<typeof calendarMark>[1]>, string | null]>([
    ["a timed due date on the primary calendar", { due: "2026-05-10", due_time: "09:00" }, {}, "Home"],
    ["a due date without a time reaches no calendar", { due: "2026-05-10" }, {}, null],
    ["no due date", { due_time: "09:00" }, {}, null],
    ["the task's own calendar", { due: "2026-05-10", due_time: "09:00", calendar_id: "work" }, {}, "Work"],
    ["the project's calendar", { due: "2026-05-10", due_time: "09:00", project_id: "job" }, {}, "Work"],
    ["the default calendar", { due: "2026-05-10", due_time: "09:00" }, { defaultCalendarId: "work" }, "Work"],
    ["kept off every calendar", { due: "2026-05-10", due_time: "09:00", calendar_id: "none" }, {}, null],
    ["a calendar no longer listed", { due: "2026-05-10", due_time: "09:00", calendar_id: "gone" }, {}, null],
    ["a done task while done tasks leave the calendar", { due: "2026-05-10", due_time: "09:00", done: true }, { removeDone: true }, null],
    ["a done task while they stay", { due: "2026-05-10", due_time: "09:00", done: true }, {}, "Home"],
  ])("%s", (_, fields, more, name) => {
    expect(calendarMark(card(fields), options(more))?.name ?? null).toBe(name);
  });
});

describe("repeatTitle", () => {
  it.each<[string, Record<string, unknown>, number, string]>([
    ["a routine occurrence", { routine_id: "r1", occurrence: "2026-05-10" }, 0, "Part of a routine"],
    ["one with missed ones before it", { routine_id: "r1", occurrence: "2026-05-10" }, 3, "Part of a routine · 3 missed before this one"],
    ["a repeat in words", { repeat: { every: 2, unit: "week" } }, 0, describeRepeat({ every: 2, unit: "week", from: "due" })],
  ])("%s", (_, fields, missed, title) => {
    expect(repeatTitle({ ...card(fields), missedEarlier: missed })).toBe(title);
  });
});

describe("repeatCell", () => {
  const rule: RoutineRule = { freq: "weekly", interval: 1, byday: ["MO"] };
  it.each<[string, Record<string, unknown>, { rule: RoutineRule; paused: boolean } | undefined, string]>([
    ["no repeat", {}, undefined, ""],
    ["a legacy repeat", { repeat: { every: 1, unit: "day" } }, undefined, describeRepeat({ every: 1, unit: "day", from: "due" })],
    ["a paused legacy repeat", { repeat: { every: 1, unit: "day" }, repeat_paused: true }, undefined, `Paused · ${describeRepeat({ every: 1, unit: "day", from: "due" })}`],
    ["a routine's rule", { routine_id: "r1", occurrence: "2026-05-10" }, { rule, paused: false }, describeRule(rule)],
    ["a paused routine", { routine_id: "r1", occurrence: "2026-05-10" }, { rule, paused: true }, `Paused · ${describeRule(rule)}`],
    ["a routine no longer there", { routine_id: "r1", occurrence: "2026-05-10" }, undefined, "Part of a routine"],
  ])("%s", (_, fields, routine, text) => {
    expect(repeatCell(card(fields), routine)).toBe(text);
  });
});
