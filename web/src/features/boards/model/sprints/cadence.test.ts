import { describe, expect, it } from "vitest";
import { alignedEnd, cadenceEnd, cadenceText, defaultSprintName, nextSlot, sprintDaysLeft, type Cadence } from "./cadence";
import type { Sprint } from "./record";

const TWO_WEEKS: Cadence = { length: 14, weekday: 1 };

function sprint(id: string, start: string, end: string, closed = false): Sprint {
  return { id, boardId: "all", shared: true, name: id, start, end, goal: "", closedAt: closed ? 1 : null, completedOn: null, plannedEnd: null, mergedInto: null, carried: [], live: true };
}

describe("next slot", () => {
  it.each<[string, Sprint[], Cadence, string, string, string]>([
    ["no sprint: the Monday on or before a Wednesday", [], TWO_WEEKS, "2025-03-05", "2025-03-03", "2025-03-16"],
    ["no sprint on the start weekday itself", [], TWO_WEEKS, "2025-03-03", "2025-03-03", "2025-03-16"],
    ["no sprint, Sunday start", [], { length: 7, weekday: 0 }, "2025-03-05", "2025-03-02", "2025-03-08"],
    ["after a sprint on the cadence", [sprint("a", "2025-03-03", "2025-03-16")], TWO_WEEKS, "2025-03-10", "2025-03-17", "2025-03-30"],
    ["a realigning sprint after a Thursday end", [sprint("a", "2025-02-28", "2025-03-13", true)], TWO_WEEKS, "2025-03-14", "2025-03-14", "2025-03-30"],
    ["realigning back when the Monday is 4 days on", [sprint("a", "2025-02-27", "2025-03-12", true)], TWO_WEEKS, "2025-03-13", "2025-03-13", "2025-03-23"],
    ["a realigning end already past continues after it", [sprint("a", "2025-01-01", "2025-01-09", true)], TWO_WEEKS, "2025-03-20", "2025-03-10", "2025-03-23"],
    ["far behind: advanced by whole lengths", [sprint("a", "2025-01-06", "2025-01-19", true)], TWO_WEEKS, "2025-03-05", "2025-03-03", "2025-03-16"],
    ["one length behind exactly", [sprint("a", "2025-02-03", "2025-02-16", true)], TWO_WEEKS, "2025-03-03", "2025-03-03", "2025-03-16"],
    ["odd lengths never realign", [sprint("a", "2025-03-01", "2025-03-10")], { length: 10, weekday: 1 }, "2025-03-05", "2025-03-11", "2025-03-20"],
    ["the latest end counts, not the latest start", [sprint("b", "2025-03-10", "2025-03-12"), sprint("a", "2025-03-03", "2025-03-16")], TWO_WEEKS, "2025-03-05", "2025-03-17", "2025-03-30"],
  ])("%s", (_, sprints, cadence, today, start, end) => {
    expect(nextSlot(sprints, cadence, today)).toEqual({ start, end });
  });

  it.each([
    ["2025-03-14", "2025-03-30"],
    ["2025-03-15", "2025-03-30"],
    ["2025-03-13", "2025-03-23"],
    ["2025-03-17", "2025-03-30"],
    ["2025-03-16", "2025-03-30"],
  ])("aligned end from %s is %s", (start, end) => expect(alignedEnd(start, TWO_WEEKS)).toBe(end));

  it("gives a 7-day sprint starting on the weekday a plain week", () => expect(cadenceEnd("2025-03-03", { length: 7, weekday: 1 })).toBe("2025-03-09"));
  it("gives other lengths their length", () => expect(cadenceEnd("2025-03-05", { length: 5, weekday: 1 })).toBe("2025-03-09"));
});

describe("days left", () => {
  const s = sprint("s", "2025-03-03", "2025-03-16");
  it.each([
    ["2025-03-05", 12],
    ["2025-03-16", 1],
    ["2025-03-17", 0],
    ["2025-03-01", 14],
  ])("on %s: %i", (today, left) => expect(sprintDaysLeft(s, today)).toBe(left));
});

describe("names and words", () => {
  it("numbers a new sprint after the shared ones that start before it", () => {
    const list = [sprint("a", "2025-03-03", "2025-03-16"), sprint("b", "2025-03-17", "2025-03-30")];
    expect(defaultSprintName(list, "2025-03-31")).toBe("Sprint 3");
    expect(defaultSprintName(list, "2025-03-17")).toBe("Sprint 2");
    expect(defaultSprintName([], "2025-03-17")).toBe("Sprint 1");
  });
  it.each<[Cadence, string]>([
    [{ length: 14, weekday: 1 }, "2 weeks from Monday"],
    [{ length: 7, weekday: 0 }, "1 week from Sunday"],
    [{ length: 10, weekday: 5 }, "10 days from Friday"],
    [{ length: 1, weekday: 3 }, "1 day from Wednesday"],
  ])("%o reads %s", (cadence, text) => expect(cadenceText(cadence)).toBe(text));
});
