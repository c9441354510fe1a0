import { describe, expect, it } from "vitest";
import { diskLevel, formatDuration, formatSize, partOfTotal, relativeTime, shareText, weekLabel } from "./display";

describe("sizes and durations", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1536, "1.5 KiB"],
    [10_752, "11 KiB"],
    [1_048_576, "1 MiB"],
    [12 * 1_048_576, "12 MiB"],
    [1024 * 1024 - 1, "1 MiB"],
    [null, "–"],
  ])("%s bytes show as %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });

  it.each([
    [45, "45 s"],
    [600, "10 min"],
    [3600, "1 h"],
    [5400, "1 h 30 min"],
    [90_061, "1 d 1 h"],
    [172_800, "2 d"],
  ])("%d seconds show as %s", (s, text) => {
    expect(formatDuration(s)).toBe(text);
  });
});

describe("relative times", () => {
  const now = Date.UTC(2025, 4, 12, 12);
  it.each([
    [null, "never"],
    [now - 30_000, "just now"],
    [now - 5 * 60_000, "5 min ago"],
    [now - 3 * 3_600_000, "3 h ago"],
    [now - 29 * 86_400_000, "29 d ago"],
    [now + 90_000, "in 1 min"],
    [now + 2 * 3_600_000, "in 2 h"],
    [now + 3 * 86_400_000, "in 3 d"],
    [now + 30_000, "just now"],
  ])("%s is %s", (ms, text) => {
    expect(relativeTime(ms, now)).toBe(text);
  });

  it("gives the date from 30 days back", () => {
    expect(relativeTime(now - 30 * 86_400_000, now)).not.toMatch(/ago/);
  });
});

describe("labels and shares", () => {
  it.each([
    ["2025-W01", "2024-12-30"],
    ["2025-W3", "2025-01-13"],
    ["2020-W53", "2020-12-28"],
    ["2025-05-12T00:00:00Z", "2025-05-12"],
  ])("week %s is %s", (week, date) => {
    expect(weekLabel(week)).toBe(date);
  });

  it.each([
    [0, "0%"],
    [0.0005, "<0.1%"],
    [0.0234, "2.3%"],
    [0.05, "5%"],
    [0.456, "46%"],
  ])("the share %s is %s", (r, text) => {
    expect(shareText(r)).toBe(text);
  });

  it("says part of a total, with the share only when there is a total", () => {
    expect(partOfTotal(3, 40)).toBe("3 of 40 (7.5%)");
    expect(partOfTotal(3, 0)).toBe("3 of 0");
  });

  it.each([
    [4, 100, "critical"],
    [5, 100, "critical"],
    [12, 100, "high"],
    [15, 100, "high"],
    [16, 100, "ok"],
    [0, 0, "ok"],
    [200, 100, "ok"],
  ])("a disk with %d of %d free is %s", (free, total, level) => {
    expect(diskLevel(free, total).level).toBe(level);
  });
});
