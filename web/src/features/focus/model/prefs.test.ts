import { describe, expect, it } from "vitest";
import { parseDay, parsePaused, parseWhatNext, pausedStillValid } from "./prefs";
import type { SessionView } from "../../progress";

describe("device-local timer state", () => {
  it.each([
    [null, null],
    ["junk", null],
    [{ kind: "nap", taskId: null, remainingMs: 1, plannedMs: 2, at: 3 }, null],
    [{ kind: "focus", taskId: 7, remainingMs: 1, plannedMs: 2, at: 3 }, null],
    [{ kind: "focus", taskId: "t", remainingMs: -5, plannedMs: 2, at: 3 }, { kind: "focus", taskId: "t", remainingMs: 0, plannedMs: 2, at: 3 }],
  ])("a paused timer %j reads as %j", (value, expected) => {
    expect(parsePaused(value)).toEqual(expected);
  });

  it("reads the day's picks of another date as a fresh day", () => {
    expect(parseDay({ date: "2026-03-09", pick: "t", skip: ["u"] }, "2026-03-10")).toEqual({ date: "2026-03-10", pick: null, skip: [] });
    expect(parseDay({ date: "2026-03-10", pick: "t", skip: ["u", 4] }, "2026-03-10")).toEqual({ date: "2026-03-10", pick: "t", skip: ["u"] });
  });

  it("reads What next options outside their sets as the defaults", () => {
    expect(parseWhatNext({ energy: "high", minutes: 120 })).toEqual({ energy: "high", minutes: 120 });
    expect(parseWhatNext({ energy: "wild", minutes: 45 })).toEqual({ energy: "med", minutes: 30 });
  });

  it("drops a paused timer once a session started after it, on any device", () => {
    const paused = { kind: "focus" as const, taskId: "t", remainingMs: 1, plannedMs: 2, at: 100 };
    const at = (start: number) => ({ start }) as SessionView;
    expect(pausedStillValid(paused, [at(50)])).toBe(paused);
    expect(pausedStillValid(paused, [at(50), at(101)])).toBeNull();
  });
});
