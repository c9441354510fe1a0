import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { addDays } from "../../../lib/dates/calendar";
import { localInstantAt } from "./dayTime";
import { DAY_PLACES_RANGES, DayPlacesCache, layOutDay } from "./dayPlaces";
import type { CalendarItem } from "./items";

const WEEK = "2025-06-08";
const week = (first: string): string[] => Array.from({ length: 7 }, (_, i) => addDays(first, i));

const timed = (key: string, date: string, minute: number, length: number): CalendarItem => {
  const start = localInstantAt(date, minute);
  return { key, kind: "google", title: key, calendarId: null, done: false, allDay: false, start, end: start + length * 60000, startDate: date, endDate: addDays(date, 1) };
};

describe("laid-out days kept per range", () => {
  it("hands back the same days for the same item objects, and lays out again for a changed one", () => {
    const cache = new DayPlacesCache();
    const items = [timed("a", WEEK, 540, 60), timed("b", WEEK, 570, 60), timed("c", addDays(WEEK, 1), 600, 30)];
    const first = cache.days(items, week(WEEK));
    expect(first.map((d) => d.spans.length)).toEqual([2, 1, 0, 0, 0, 0, 0]);
    expect(first[0]!.places.get("b")).toMatchObject({ col: 1, cols: 2 });
    expect(cache.days([...items], week(WEEK))).toBe(first);
    const moved = [items[0]!, { ...items[1]!, start: items[1]!.start + 3_600_000, end: items[1]!.end + 3_600_000 }, items[2]!];
    const again = cache.days(moved, week(WEEK));
    expect(again).not.toBe(first);
    expect(again[0]!.places.get("b")).toMatchObject({ col: 0, cols: 1 });
    // Fewer items, or the same items over other days, are other layouts too.
    expect(cache.days(moved.slice(0, 2), week(WEEK))[1]!.spans).toEqual([]);
    expect(cache.days(moved, week(addDays(WEEK, 1)))[0]!.spans.map((s) => s.item.key)).toEqual(["c"]);
  });

  const seed = testSeed("laid-out days kept per range");
  it(`always equals the days laid out from scratch, over weeks visited back and forth with edits (seed ${seed})`, () => {
    const random = seededRandom(seed);
    const firsts = Array.from({ length: DAY_PLACES_RANGES + 3 }, (_, i) => addDays(WEEK, 7 * i));
    // Each week's current items; an edit replaces an object, as a new build would.
    const lists = new Map<string, CalendarItem[]>(
      firsts.map((first) => [
        first,
        Array.from({ length: random.int(0, 30) }, (_, i) =>
          timed(`${first}-${i}`, addDays(first, random.int(-1, 7)), random.int(0, 95) * 15, random.pick([0, 15, 30, 60, 90, 600, 2000])),
        ),
      ]),
    );
    const cache = new DayPlacesCache();
    const lastSeen = new Map<string, { items: CalendarItem[]; out: unknown }>();
    const recent: string[] = [];
    let kept = 0;
    for (let step = 0; step < 300; step++) {
      const first = random.pick(firsts);
      let items = lists.get(first)!;
      const edit = random.int(0, 3);
      if (edit === 0 && items.length > 0) {
        const i = random.int(0, items.length - 1);
        const old = items[i]!;
        const shift = random.int(-4, 4) * 15 * 60000;
        items = items.map((item, j) => (j === i ? { ...old, start: old.start + shift, end: old.end + shift + random.int(0, 2) * 15 * 60000 } : item));
      } else if (edit === 1 && items.length > 0) {
        items = items.filter((_, j) => j !== random.int(0, items.length - 1));
      }
      lists.set(first, items);
      const days = week(first);
      const out = cache.days([...items], days);
      expect(out, `seed ${seed}, step ${step}`).toEqual(days.map((date) => layOutDay(items, date)));
      // Kept while among the last ranges used, and its items are the same objects.
      const seen = lastSeen.get(first);
      const age = recent.length - 1 - recent.indexOf(first);
      if (seen && seen.items === items && age < DAY_PLACES_RANGES) {
        kept++;
        expect(out, `seed ${seed}, step ${step}: kept`).toBe(seen.out);
      }
      lastSeen.set(first, { items, out });
      if (recent.includes(first)) recent.splice(recent.indexOf(first), 1);
      recent.push(first);
    }
    expect(kept, `seed ${seed}: some visits find their layout kept`).toBeGreaterThan(0);
  });
});
