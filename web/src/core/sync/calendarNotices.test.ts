import { describe, expect, it } from "vitest";
import { onCalendarNews, parseCalendarNews, publishCalendarNews, type CalendarNews } from "./calendarNotices";

describe("calendar news", () => {
  it.each<[string, unknown, CalendarNews | null]>([
    ["a full message", { type: "calendar-events", calendars: ["a", 1, "b"], list: true, at: 42 }, { calendars: ["a", "b"], list: true, at: 42 }],
    ["`at` not a number reads as now", { type: "calendar-events", calendars: "a", list: "yes", at: "soon" }, { calendars: [], list: false, at: 1000 }],
    ["another type", { type: "changed", seq: 3 }, null],
    ["not an object", "calendar-events", null],
  ])("%s", (_name, msg, news) => {
    expect(parseCalendarNews(msg, () => 1000)).toEqual(news);
  });

  it("reaches every listener even when one throws", () => {
    const got: number[] = [];
    const offs = [
      onCalendarNews(() => {
        throw new Error("boom");
      }),
      onCalendarNews((n) => got.push(n.at)),
    ];
    const original = console.error;
    console.error = () => undefined;
    try {
      publishCalendarNews({ calendars: [], list: false, at: 5 });
    } finally {
      console.error = original;
    }
    for (const off of offs) off();
    publishCalendarNews({ calendars: [], list: false, at: 6 });
    expect(got).toEqual([5]);
  });
});
