import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { allDayLanes, boxInset, columnBox, itemBox, overlapColumns, type MinuteSpan } from "./layout";
import type { CalendarItem } from "./items";

const h = (text: string): number => Number(text.slice(0, 2)) * 60 + Number(text.slice(3, 5));
const span = (key: string, from: string, to: string): MinuteSpan => ({ key, start: h(from), end: h(to) });

describe("overlap columns", () => {
  it.each<[string, MinuteSpan[], Record<string, [col: number, cols: number, span: number, lead: number]>]>([
    [
      "three items: the third takes the second's column after it ends",
      [span("a", "09:00", "10:00"), span("b", "09:00", "09:30"), span("c", "09:45", "10:15")],
      { a: [0, 2, 1, 0], b: [1, 2, 1, Infinity], c: [1, 2, 1, Infinity] },
    ],
    [
      "a long item with a later neighbour",
      [span("a", "09:00", "11:00"), span("b", "09:45", "10:30")],
      { a: [0, 2, 1, 45], b: [1, 2, 1, Infinity] },
    ],
    [
      "separate clusters each start at column 0",
      [span("a", "09:00", "10:00"), span("b", "09:30", "10:30"), span("c", "10:30", "11:00")],
      { a: [0, 2, 1, 30], b: [1, 2, 1, Infinity], c: [0, 1, 1, Infinity] },
    ],
    [
      "an item spans the free columns to its right",
      [span("a", "09:00", "12:00"), span("b", "09:00", "09:30"), span("c", "09:00", "09:30"), span("d", "10:00", "11:00")],
      { a: [0, 3, 1, 0], b: [1, 3, 1, 0], c: [2, 3, 1, Infinity], d: [1, 3, 2, Infinity] },
    ],
    ["a 5-minute item is laid out as 15 minutes", [span("a", "09:00", "09:05"), span("b", "09:10", "09:20")], { a: [0, 2, 1, 10], b: [1, 2, 1, Infinity] }],
  ])("%s", (_name, spans, expected) => {
    const got = overlapColumns(spans);
    for (const [key, [col, cols, s, lead]] of Object.entries(expected)) expect([key, got.get(key)]).toEqual([key, { col, cols, span: s, lead }]);
  });

  it.each([
    ["the long item reaches under its later neighbour", { col: 0, cols: 2, span: 1, lead: 45 }, { left: 0, width: 0.85, z: 1 }],
    ["the neighbour keeps its half, on top", { col: 1, cols: 2, span: 1, lead: Infinity }, { left: 0.5, width: 0.5, z: 2 }],
    ["a neighbour within 30 minutes is not reached under", { col: 0, cols: 2, span: 1, lead: 15 }, { left: 0, width: 0.5, z: 1 }],
    ["never past the day's right edge", { col: 1, cols: 3, span: 1, lead: 60 }, { left: 1 / 3, width: 1.7 / 3, z: 2 }],
  ])("%s", (_name, place, box) => {
    const got = columnBox(place);
    expect(got.left).toBeCloseTo(box.left);
    expect(got.width).toBeCloseTo(box.width);
    expect(got.z).toBe(box.z);
    expect(got.left + got.width).toBeLessThanOrEqual(1 + 1e-9);
  });

  const seed = testSeed("overlap columns");
  it(`never lets two overlapping spans share a column, and keeps every box in the day (seed ${seed})`, () => {
    const random = seededRandom(seed);
    for (let round = 0; round < 200; round++) {
      const spans = Array.from({ length: 1 + Math.floor(random.random() * 12) }, (_, i) => {
        const start = Math.floor(random.random() * 96) * 15;
        return { key: `s${i}`, start, end: start + Math.floor(random.random() * 12) * 15 };
      });
      const places = overlapColumns(spans);
      const laid = spans.map((s) => ({ ...s, end: Math.max(s.end, s.start + 15), place: places.get(s.key)! }));
      for (const a of laid) {
        const box = columnBox(a.place);
        expect(box.left + box.width).toBeLessThanOrEqual(1 + 1e-9);
        for (const b of laid) {
          if (a === b || !(a.start < b.end && b.start < a.end)) continue;
          expect(a.place.col, `${random.seed}: ${a.key} and ${b.key}`).not.toBe(b.place.col);
          // A span never widens over a column that holds an overlapping span.
          const reach = [a.place.col, a.place.col + a.place.span - 1];
          expect(b.place.col < reach[0]! || b.place.col > reach[1]!, `seed ${random.seed}`).toBe(true);
        }
      }
    }
  });
});

describe("the all-day row and item boxes", () => {
  const item = (key: string, startDate: string, endDate: string): CalendarItem =>
    ({ key, kind: "event", title: key, calendarId: null, done: false, allDay: true, start: 0, end: 0, startDate, endDate }) as CalendarItem;
  const days = ["2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13", "2025-03-14", "2025-03-15", "2025-03-16"];

  it("puts each item in the first lane free over its columns, longer first", () => {
    const { places, lanes } = allDayLanes(
      [item("short", "2025-03-11", "2025-03-12"), item("trip", "2025-03-08", "2025-03-13"), item("later", "2025-03-13", "2025-03-20"), item("gone", "2025-03-01", "2025-03-10")],
      days,
    );
    expect(lanes).toBe(2);
    expect(places.map((p) => [p.item.key, p.first, p.last, p.lane])).toEqual([
      ["trip", 0, 2, 0],
      ["short", 1, 1, 1],
      ["later", 3, 6, 0],
    ]);
  });

  it.each([
    [540, 600, 48, { top: 433, height: 46, compact: false, tall: false }],
    [540, 545, 48, { top: 433, height: 18, compact: true, tall: false }],
    [540, 620, 48, { top: 433, height: 62, compact: false, tall: true }],
  ])("a span %i–%i at %i px an hour", (top, bottom, hourPx, box) => {
    const got = itemBox(top, bottom, hourPx);
    expect({ ...got, height: Math.round(got.height) }).toEqual(box);
  });

  it.each<[string, { top: number; height: number }, { left: number; width: number }, string]>([
    ["a whole column", { top: 433, height: 46 }, { left: 0, width: 1 }, "433px 0% 673px 0%"],
    ["the second of three", { top: 1, height: 18 }, { left: 1 / 3, width: 1 / 3 }, "1px 33.3333% 1133px 33.3333%"],
    ["the last of seven ends at the right, not a hair past it", { top: 433, height: 46 }, { left: 6 / 7, width: 1 / 7 }, "433px 0% 673px 85.7143%"],
    ["reaching under a neighbour", { top: 433, height: 46 }, { left: 0, width: 0.85 }, "433px 15% 673px 0%"],
    ["a box past midnight reaches below the column", { top: 1140, height: 18 }, { left: 0.5, width: 0.5 }, "1140px 0% -6px 50%"],
  ])("the inset of %s in a 1152 px day", (_name, box, place, inset) => {
    expect(boxInset(box, place, 1152)).toBe(inset);
  });
});
