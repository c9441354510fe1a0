import { describe, expect, it } from "vitest";
import { blockDefaults, blockProblem, LENGTH_PROBLEM, UNFINISHED_PROBLEM, type BlockDraft } from "./blockForm";

// Local wall times, so the table reads the same under every TZ.
const at = (date: string, time: string, seconds = 0) => {
  const [y, m, d] = date.split("-").map(Number) as [number, number, number];
  const [h, min] = time.split(":").map(Number) as [number, number];
  return new Date(y, m - 1, d, h, min, seconds).getTime();
};

describe("block defaults", () => {
  it.each([
    ["plan", "10:00", 0, "2026-03-10", "10:00", 60],
    ["plan", "10:00", 1, "2026-03-10", "10:15", 60],
    ["plan", "10:07", 0, "2026-03-10", "10:15", 60],
    ["plan", "23:50", 0, "2026-03-11", "00:00", 60],
    ["worked", "10:07", 30, "2026-03-10", "09:35", 30],
    ["worked", "10:30", 0, "2026-03-10", "10:00", 30],
    ["worked", "00:12", 0, "2026-03-09", "23:40", 30],
  ] as const)("%s at %s (+%is) starts %s %s for %i min", (kind, time, seconds, date, start, length) => {
    expect(blockDefaults(kind, at("2026-03-10", time, seconds))).toEqual({ kind, date, time: start, duration: length });
  });
});

describe("what keeps a block from saving", () => {
  const now = at("2026-03-10", "10:00");
  const draft = (over: Partial<BlockDraft>): BlockDraft => ({ kind: "worked", date: "2026-03-10", time: "09:00", duration: 30, ...over });
  it.each([
    [{ time: "09:40", duration: 30 }, UNFINISHED_PROBLEM],
    [{ time: "09:30", duration: 30 }, null],
    [{ kind: "plan" as const, time: "09:40", duration: 30 }, null],
    [{ duration: 4 }, LENGTH_PROBLEM],
    [{ duration: 1441 }, LENGTH_PROBLEM],
    [{ duration: 1440, date: "2026-03-08" }, null],
    [{ duration: Number.NaN }, LENGTH_PROBLEM],
  ])("%j → %s", (over, want) => {
    expect(blockProblem(draft(over), now, null)).toBe(want);
  });

  it("reads a block written in another zone by that zone", () => {
    // 09:00 three hours ahead of UTC is 06:00 UTC: long finished at 07:00 UTC.
    const utcNow = Date.UTC(2026, 2, 10, 7, 0);
    expect(blockProblem(draft({ time: "09:00", duration: 30 }), utcNow, "Europe/Moscow")).toBeNull();
    expect(blockProblem(draft({ time: "09:45", duration: 30 }), utcNow, "Europe/Moscow")).toBe(UNFINISHED_PROBLEM);
  });
});
