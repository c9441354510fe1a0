import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import type { Block } from "./block";
import { blockChip, blockState, compactLength, dayLabel, pastDayLabel, spentMinutes, taskTimeHint, timeMeta } from "./texts";

beforeAll(() => setDatePreferences({ timeFormat: "24h", dateFormat: "iso" }));
afterAll(() => setDatePreferences({ timeFormat: "locale", dateFormat: "locale" }));

/** A block in the device's zone. */
const block = (date: string, time: string, duration: number, extra: Partial<Block> = {}): Block => ({
  id: `${date}-${time}`,
  taskId: "t",
  date,
  time,
  duration,
  tz: null,
  calendarId: null,
  synthetic: false,
  record: null,
  ...extra,
});
const at = (date: string, time: string) => new Date(`${date}T${time}:00`).getTime();
// Wednesday 2025-06-11, 10:00 on the device's clock.
const NOW = at("2025-06-11", "10:00");

describe("block texts", () => {
  it.each([
    [0.5, "< 1m"],
    [45, "45m"],
    [120, "2h"],
    [90, "1h 30m"],
    [59.6, "1h"],
  ])("compactLength(%s) = %s", (minutes, text) => {
    expect(compactLength(minutes)).toBe(text);
  });

  it("gives the time meta of open-ended and sized tasks", () => {
    expect(timeMeta({ effort: "open" }, 95, 2)).toBe("Open-ended · 1h 35m · 2 blocks");
    expect(timeMeta({ effort: "open" }, 0, 0)).toBe("Open-ended");
    expect(timeMeta({ effort: "m" }, 30, 1)).toBe("30m");
    expect(timeMeta({ effort: null }, 0.5, 1)).toBeNull();
  });

  it.each([
    ["2025-06-11", "Today", "Today"],
    ["2025-06-12", "Tomorrow", "Tomorrow"],
    ["2025-06-10", "Yesterday", "Yesterday"],
    ["2025-06-13", "Fri", "Fri"],
    ["2025-06-17", "Tue", "Tue"],
    ["2025-06-18", "2025-06-18", "2025-06-18"],
    ["2025-06-07", "2025-06-07", "Sat"],
    ["2025-06-04", "2025-06-04", "2025-06-04"],
  ])("%s reads %s, or %s looking back", (date, ahead, back) => {
    expect(dayLabel(date, "2025-06-11")).toBe(ahead);
    expect(pastDayLabel(date, "2025-06-11")).toBe(back);
  });

  it("shows the running block, the next one, or the last one when asked", () => {
    const running = block("2025-06-11", "09:30", 60);
    const later = block("2025-06-12", "08:00", 30);
    const past = block("2025-06-09", "08:00", 30);
    expect(blockChip([later, running, past], NOW, null)).toEqual({
      kind: "now",
      text: "Now · until 10:30",
      label: "Block running now, until 10:30",
      today: true,
    });
    expect(blockChip([later, past], NOW, null)).toEqual({ kind: "next", text: "Tomorrow 08:00", label: "Next block: Tomorrow 08:00", today: false });
    expect(blockChip([past], NOW, null)).toBeNull();
    expect(blockChip([past, block("2025-06-10", "07:00", 30)], NOW, null, true)).toEqual({
      kind: "last",
      text: "last: yesterday",
      label: "Last block: Yesterday",
      today: false,
    });
    expect(blockChip([], NOW, null, true)).toBeNull();
    expect([blockState(past, NOW, null), blockState(running, NOW, null), blockState(later, NOW, null)]).toEqual(["past", "now", "upcoming"]);
  });

  it("hints at the due date and the next block", () => {
    expect(taskTimeHint({ due: "2025-06-12" }, [block("2025-06-13", "09:00", 30)], NOW, null)).toBe("Due tomorrow · next block Fri 09:00");
    expect(taskTimeHint({ due: null }, [block("2025-06-11", "09:45", 30)], NOW, null)).toBe("Block running now");
    expect(taskTimeHint({ due: null }, [], NOW, null)).toBeNull();
  });

  it("counts spent minutes once where blocks overlap, up to now, without routine slots", () => {
    const blocks = [block("2025-06-11", "08:00", 60), block("2025-06-11", "08:30", 60), block("2025-06-11", "09:45", 60), block("2025-06-11", "07:00", 30, { slot: true })];
    expect(spentMinutes(blocks, NOW, null)).toBe(105);
  });
});
