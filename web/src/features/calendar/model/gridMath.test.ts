import { describe, expect, it } from "vitest";
import { localDateOf } from "../../../lib/dates/calendar";
import { localInstantAt, localMinute } from "./dayTime";
import {
  buttonDraftStart,
  clickDraft,
  createAnchor,
  createSpan,
  dropStart,
  latestStart,
  minutesInView,
  moveSpan,
  pastMidnightEnd,
  resizeEnd,
  snapToQuarter,
  spanInView,
} from "./gridMath";

const zone = process.env.TZ ?? "(default)";
const at = (date: string, time: string) => localInstantAt(date, Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5)));
const show = (ms: number) => `${localDateOf(ms)} ${String(Math.floor(localMinute(ms) / 60)).padStart(2, "0")}:${String(localMinute(ms) % 60).padStart(2, "0")}`;
const MIN = 60_000;

describe(`grid gestures (TZ ${zone})`, () => {
  it.each([
    ["09:07", "2025-03-12 09:00"],
    ["09:08", "2025-03-12 09:15"],
    ["23:53", "2025-03-13 00:00"],
    ["09:52", "2025-03-12 09:45"],
  ])("snaps %s to the nearest quarter hour", (time, expected) => {
    expect(show(snapToQuarter(at("2025-03-12", time)))).toBe(expected);
  });

  it.each<[number, number, [number, number]]>([
    [600, 660, [600, 660]],
    [600, 607, [600, 615]],
    [600, 540, [540, 615]],
    [600, 600, [600, 615]],
    [1430, 1500, [1425, 1440]],
  ])("a drag from minute %i to %i makes the span %j", (down, pointer, span) => {
    expect(createSpan(createAnchor(down), pointer)).toEqual(span);
  });

  it("makes click drafts, button drafts and drop starts", () => {
    expect(clickDraft(9 * 60 + 47)).toEqual([570, 630]);
    expect(clickDraft(23 * 60 + 50)).toEqual([1380, 1440]);
    expect(buttonDraftStart("2025-03-12", "2025-03-12", 10 * 60 + 29)).toBe(630);
    expect(buttonDraftStart("2025-03-12", "2025-03-12", 10 * 60 + 30)).toBe(660);
    expect(buttonDraftStart("2025-03-12", "2025-03-12", 23 * 60 + 10)).toBe(1380);
    expect(buttonDraftStart("2025-03-13", "2025-03-12", 600)).toBe(540);
    expect([dropStart(607), dropStart(1439), dropStart(1440)]).toEqual([600, 1425, 1425]);
  });

  it("moves keep the length and stop at 23:45 of the last visible day", () => {
    const latest = latestStart("2025-03-16");
    const [start, end] = moveSpan(at("2025-03-16", "23:50"), 0, 60 * MIN, latest);
    expect(show(start)).toBe("2025-03-16 23:45");
    expect(end - start).toBe(60 * MIN);
    const grabbed = moveSpan(at("2025-03-12", "10:20"), 20 * MIN, 30 * MIN, latest);
    expect(show(grabbed[0])).toBe("2025-03-12 10:00");
  });

  it("resizes keep at least 15 minutes and a block stops at 1440", () => {
    const start = at("2025-03-12", "09:00");
    expect(show(resizeEnd(start, at("2025-03-12", "08:00"), 1440))).toBe("2025-03-12 09:15");
    expect(resizeEnd(start, at("2025-03-14", "12:00"), 1440) - start).toBe(1440 * MIN);
    expect(show(resizeEnd(start, at("2025-03-14", "12:00"), Infinity))).toBe("2025-03-14 12:00");
  });

  it("an item from 22:00 to 02:00 grows past 02:00 while the pointer is held at the first day's bottom", () => {
    const start = at("2025-03-12", "22:00");
    const end = at("2025-03-13", "02:00");
    const base = { start, end, pointer: at("2025-03-13", "00:00"), pointerMinute: 1440, grabMinute: 1440, maxMinutes: 1440 };
    expect(pastMidnightEnd({ ...base, overflow: 0 })).toBe(end);
    expect(show(pastMidnightEnd({ ...base, overflow: 15 }))).toBe("2025-03-13 02:15");
    expect(show(pastMidnightEnd({ ...base, overflow: 60 }))).toBe("2025-03-13 03:00");
    // At most a day long.
    expect(pastMidnightEnd({ ...base, overflow: 1440 }) - start).toBe(1440 * MIN);
    // Moving up into the day pulls the end back under the pointer.
    expect(show(pastMidnightEnd({ ...base, overflow: 0, pointer: at("2025-03-12", "23:20"), pointerMinute: 1400 }))).toBe("2025-03-12 23:15");
  });
});

describe("the part of the grid in view", () => {
  it.each([
    // scrollTop, body height, hour px → minutes
    [0, 480, 48, [0, 660]],
    [376, 700, 48, [360, 1440]],
    [100, 200, 48, [60, 480]],
    [24 * 48 - 300, 300, 48, [960, 1440]],
    [0, 0, 48, null],
  ] as const)("scrolled to %i px with %i px of body at %i px an hour shows %j", (top, height, hour, expected) => {
    expect(minutesInView(top, height, hour)).toEqual(expected);
  });

  it.each([
    [540, 600, [600, 900], true],
    [900, 960, [600, 900], true],
    [480, 599, [600, 900], false],
    [901, 960, [600, 900], false],
    [0, 1440, [600, 900], true],
    [0, 15, null, true],
  ] as const)("a span %i–%i meets %j: %s", (top, bottom, view, expected) => {
    expect(spanInView(top, bottom, view)).toBe(expected);
  });
});
