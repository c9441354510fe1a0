import { describe, expect, it } from "vitest";
import { barShowsTitle, dragDays, dragFields, taskSpan, timelineAxis, timelineLayout, timelineRange, todayScroll } from "./timeline";

const DAY = 86_400_000;
const local = (date: string) => new Date(`${date}T12:00:00`).getTime();

describe("timeline range", () => {
  // 2026-05-13 is a Wednesday; weeks start on Monday (1) or Sunday (0).
  it.each<[string, string, string[], number, number, { start: string; days: number }]>([
    ["month, nothing else", "2026-05-13", [], 1, 0, { start: "2026-05-04", days: 45 }],
    ["weeks, Sunday start", "2026-05-13", [], 0, 0, { start: "2026-05-03", days: 25 }],
    ["quarter", "2026-05-13", [], 1, 0, { start: "2026-05-04", days: 101 }],
    ["a late date widens the end by 7 days", "2026-05-13", ["2026-08-01"], 1, 0, { start: "2026-05-04", days: 97 }],
    ["an early date widens the start", "2026-05-13", ["2026-04-01"], 1, 0, { start: "2026-03-23", days: 87 }],
    ["dates over a year away are ignored", "2026-05-13", ["2027-06-01", "2025-01-01"], 1, 0, { start: "2026-05-04", days: 45 }],
    ["fills the visible width", "2026-05-13", [], 1, 120, { start: "2026-05-04", days: 120 }],
  ])("%s", (_, today, dates, weekStart, visible, expected) => {
    const zoom = _.startsWith("weeks") ? "weeks" : _.startsWith("quarter") ? "quarter" : "month";
    expect(timelineRange(today, zoom, dates, weekStart, visible)).toEqual(expected);
  });
});

describe("spans and drags", () => {
  const implied = { start: null, due: "2026-05-13", createdAt: local("2026-05-10") };
  it("a due date created three days before shows a dashed bar; its start handle gives it a start", () => {
    expect(taskSpan(implied)).toEqual({ kind: "bar", from: "2026-05-10", to: "2026-05-13", implied: true });
    expect(dragFields(implied, "start", 1)).toEqual({ start: "2026-05-11" });
  });

  it.each<[string, number, number]>([
    ["under half a day", 11, 0],
    ["half a day rounds up", 12, 1],
    ["back", -30, -1],
    ["barely back", -5, 0],
  ])("%s", (_, dx, days) => expect(dragDays(dx, 24)).toBe(days));

  it.each<[string, Parameters<typeof dragFields>[0], Parameters<typeof dragFields>[1], number, Record<string, string>]>([
    ["nothing moves on zero", { start: "2026-05-01", due: "2026-05-05", createdAt: null }, "bar", 0, {}],
    ["the bar moves both", { start: "2026-05-01", due: "2026-05-05", createdAt: null }, "bar", 2, { start: "2026-05-03", due: "2026-05-07" }],
    ["start never past the end", { start: "2026-05-01", due: "2026-05-05", createdAt: null }, "start", 9, { start: "2026-05-05" }],
    ["end never before the start", { start: "2026-05-01", due: "2026-05-05", createdAt: null }, "end", -9, { due: "2026-05-01" }],
    ["a dot moves its due date", { start: null, due: "2026-05-05", createdAt: null }, "bar", -1, { due: "2026-05-04" }],
    ["a start-only dot moves its start", { start: "2026-05-05", due: null, createdAt: null }, "bar", 3, { start: "2026-05-08" }],
    ["an implied bar gains a start", implied, "bar", 1, { start: "2026-05-11", due: "2026-05-14" }],
    ["no dates, no writes", { start: null, due: null, createdAt: 5 * DAY }, "bar", 3, {}],
    // A start after its due: the bar runs from the due to the start, and each handle moves the end it is drawn at.
    ["inverted: the start handle moves the earlier end", { start: "2026-05-09", due: "2026-05-05", createdAt: null }, "start", -2, { due: "2026-05-03" }],
    ["inverted: the start handle stops at the later end", { start: "2026-05-09", due: "2026-05-05", createdAt: null }, "start", 9, { due: "2026-05-09" }],
    ["inverted: the end handle moves the later end", { start: "2026-05-09", due: "2026-05-05", createdAt: null }, "end", 1, { start: "2026-05-10" }],
    ["inverted: the bar moves both as they are", { start: "2026-05-09", due: "2026-05-05", createdAt: null }, "bar", 1, { start: "2026-05-10", due: "2026-05-06" }],
  ])("%s", (_, task, part, days, expected) => expect(dragFields(task, part, days)).toEqual(expected));
});

describe("timeline axis", () => {
  it("marks month starts and week starts; quarter zoom shows day numbers", () => {
    const range = { start: "2026-04-27", days: 14 };
    const { months, weeks } = timelineAxis(range, "month", 1);
    expect(months.map((m) => m.day)).toEqual([4]);
    expect(months[0]?.label).toMatch(/May.*2026/);
    expect(weeks.map((w) => w.day)).toEqual([0, 7]);
    expect(timelineAxis(range, "quarter", 1).weeks.map((w) => w.label)).toEqual(["27", "4"]);
  });

  it("scrolls today a third into the visible days, never before the start", () => {
    expect(todayScroll({ start: "2026-05-01", days: 60 }, "2026-05-11", 24, 300)).toBe(240 - 100);
    expect(todayScroll({ start: "2026-05-01", days: 60 }, "2026-05-02", 24, 300)).toBe(0);
  });
});

describe("timeline layout by width", () => {
  it.each<[string, Parameters<typeof timelineLayout>[0], number, { label: number; dayWidth: number }]>([
    ["wide keeps the zoom's day width", "weeks", 1200, { label: 160, dayWidth: 56 }],
    ["640 px is still wide", "month", 640, { label: 160, dayWidth: 24 }],
    ["not yet measured lays out wide", "quarter", 0, { label: 160, dayWidth: 9 }],
    ["a phone: two weeks beside the labels", "weeks", 390, { label: 112, dayWidth: (390 - 112) / 14 }],
    ["a phone, month: 31 days", "month", 390, { label: 112, dayWidth: (390 - 112) / 31 }],
    ["a phone, quarter: never under 2 px", "quarter", 280, { label: 112, dayWidth: 2 }],
    ["just under 640: never over the zoom's width", "month", 639, { label: 112, dayWidth: 17 }],
    ["just under 640, two weeks", "weeks", 639, { label: 112, dayWidth: (639 - 112) / 14 }],
  ])("%s", (_, zoom, width, expected) => {
    const layout = timelineLayout(zoom, width);
    expect(layout.label).toBe(expected.label);
    expect(layout.dayWidth).toBeCloseTo(expected.dayWidth, 9);
  });

  it("a bar shows its title only when wider than 60 px", () => {
    expect([barShowsTitle(60), barShowsTitle(60.5), barShowsTitle(12)]).toEqual([false, true, false]);
  });
});
