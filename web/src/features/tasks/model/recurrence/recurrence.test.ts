import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import { addDays, daysBetween } from "../../../../lib/dates/calendar";
import { seededRandom } from "../../../../lib/random";
import {
  countBefore,
  describeRepeat,
  describeRule,
  expandRule,
  firstOnOrAfter,
  nextAfterLast,
  nextRepeatDate,
  normalizeRepeat,
  normalizeRule,
  parseRepeatWords,
  parseRRule,
  repeatToRule,
  snapRepeatDate,
  snapStart,
  type RoutineRule,
} from "./index";

const rule = (r: Partial<RoutineRule> & { freq: RoutineRule["freq"] }): RoutineRule => normalizeRule(r)!;

describe("expandRule", () => {
  it.each([
    [
      "monthly on the 31st skips short months",
      rule({ freq: "monthly", bymonthday: 31 }),
      "2025-01-31",
      "2025-01-01",
      "2025-12-31",
      ["2025-01-31", "2025-03-31", "2025-05-31", "2025-07-31", "2025-08-31", "2025-10-31", "2025-12-31"],
    ],
    [
      "yearly from 29 February only in leap years",
      rule({ freq: "yearly" }),
      "2024-02-29",
      "2024-01-01",
      "2033-12-31",
      ["2024-02-29", "2028-02-29", "2032-02-29"],
    ],
    [
      "weekly every 2 on MO, WE skips the Monday before the start",
      rule({ freq: "weekly", interval: 2, byday: ["MO", "WE"] }),
      "2025-01-08",
      "2025-01-01",
      "2025-02-10",
      ["2025-01-08", "2025-01-20", "2025-01-22", "2025-02-03", "2025-02-05"],
    ],
    [
      "monthly on the second-to-last Friday",
      rule({ freq: "monthly", byday: ["-2FR"] }),
      "2025-01-01",
      "2025-01-01",
      "2025-04-30",
      ["2025-01-24", "2025-02-21", "2025-03-21", "2025-04-18"],
    ],
    [
      "daily count 3 counts the first date before from",
      rule({ freq: "daily", count: 3 }),
      "2025-01-01",
      "2025-01-02",
      "2025-01-31",
      ["2025-01-02", "2025-01-03"],
    ],
    [
      "monthly on the fifth Monday only where one exists",
      rule({ freq: "monthly", byday: ["5MO"] }),
      "2025-01-01",
      "2025-01-01",
      "2025-12-31",
      ["2025-03-31", "2025-06-30", "2025-09-29", "2025-12-29"],
    ],
    [
      "until is inclusive",
      rule({ freq: "daily", until: "2025-01-03" }),
      "2025-01-01",
      "2024-12-01",
      "2025-02-01",
      ["2025-01-01", "2025-01-02", "2025-01-03"],
    ],
    [
      "daily with byday keeps the listed weekdays only",
      rule({ freq: "daily", interval: 1, byday: ["SA", "SU"] }),
      "2025-01-01",
      "2025-01-01",
      "2025-01-12",
      ["2025-01-04", "2025-01-05", "2025-01-11", "2025-01-12"],
    ],
  ])("%s", (_name, r, start, from, to, want) => {
    expect(expandRule(r, start, from, to)).toEqual(want);
  });

  it("jumps straight to the window for a rule that started long ago", () => {
    const r = rule({ freq: "daily" });
    expect(expandRule(r, "1990-01-01", "2025-06-01", "2025-06-03")).toEqual(["2025-06-01", "2025-06-02", "2025-06-03"]);
  });

  it("stops on rules that never match, and at 20,000 dates", () => {
    expect(expandRule(rule({ freq: "monthly", interval: 12, bymonthday: 30 }), "2025-02-01", "2025-01-01", "2400-01-01")).toEqual(
      [],
    );
    expect(expandRule(rule({ freq: "daily" }), "2000-01-01", "2000-01-01", "2099-12-31")).toHaveLength(20_000);
  });

  it("is empty when the window ends before the start or the until", () => {
    expect(expandRule(rule({ freq: "daily" }), "2025-05-01", "2025-01-01", "2025-04-30")).toEqual([]);
    expect(expandRule(rule({ freq: "daily", until: "2024-01-01" }), "2023-12-30", "2024-02-01", "2024-03-01")).toEqual([]);
  });
});

describe("firstOnOrAfter, countBefore, snapStart, nextAfterLast", () => {
  it("finds the next date and reports an ended rule", () => {
    const r = rule({ freq: "weekly", byday: ["FR"] });
    expect(firstOnOrAfter(r, "2025-01-03", "2025-01-04")).toBe("2025-01-10");
    expect(firstOnOrAfter(rule({ freq: "daily", until: "2025-01-05" }), "2025-01-01", "2025-01-06")).toBeNull();
  });

  it("looks far enough for rules with long intervals", () => {
    // Every 5 years from 29 February: the next one is 20 years out.
    expect(firstOnOrAfter(rule({ freq: "yearly", interval: 5 }), "2024-02-29", "2024-03-01")).toBe("2044-02-29");
    expect(firstOnOrAfter(rule({ freq: "monthly", interval: 120 }), "2025-03-15", "2025-03-16")).toBe("2035-03-15");
  });

  it("counts dates before a day, ignoring count", () => {
    const r = rule({ freq: "daily", count: 2 });
    expect(countBefore(r, "2025-01-01", "2025-01-11")).toBe(10);
    expect(countBefore(r, "2025-01-05", "2025-01-05")).toBe(0);
    expect(countBefore(r, "2025-01-05", "2025-01-01")).toBe(0);
  });

  it("snaps a start to the rule or to an allowed weekday", () => {
    const r = rule({ freq: "weekly", byday: ["MO", "WE"], count: 1, until: "2025-01-01" });
    expect(snapStart(r, "2025-01-07", "due")).toBe("2025-01-08");
    expect(snapStart(r, "2025-01-07", "done")).toBe("2025-01-08");
    expect(snapStart(rule({ freq: "daily" }), "2025-01-07", "done")).toBe("2025-01-07");
    expect(snapStart(rule({ freq: "monthly", bymonthday: 15 }), "2025-01-20", "due")).toBe("2025-02-15");
  });

  it("offers the next completion-anchored date", () => {
    // Every 2 weeks, done on a Thursday: two weeks later, moved forward to the next allowed weekday.
    const twoWeeks = rule({ freq: "weekly", interval: 2 });
    expect(nextAfterLast(twoWeeks, "2025-01-01", { last: "2025-01-09", after: "2025-01-01", closed: 1 })).toBe("2025-01-23");
    const mondays = rule({ freq: "weekly", interval: 2, byday: ["MO"] });
    expect(nextAfterLast(mondays, "2025-01-06", { last: "2025-01-09", after: "2025-01-06", closed: 1 })).toBe("2025-01-27");
    expect(nextAfterLast(mondays, "2025-01-06", { closed: 0 })).toBe("2025-01-06");
    // Never on or before the latest closed date.
    expect(nextAfterLast(rule({ freq: "daily" }), "2025-01-01", { last: "2025-01-02", after: "2025-01-05", closed: 2 })).toBe(
      "2025-01-06",
    );
    expect(nextAfterLast(rule({ freq: "daily", count: 2 }), "2025-01-01", { last: "2025-01-02", closed: 2 })).toBeNull();
    expect(nextAfterLast(rule({ freq: "daily", until: "2025-01-02" }), "2025-01-01", { last: "2025-01-02", closed: 1 })).toBeNull();
    // Months keep the day, clamped.
    expect(nextAfterLast(rule({ freq: "monthly" }), "2025-01-31", { last: "2025-01-31", closed: 1 })).toBe("2025-02-28");
  });
});

describe("expansion agrees with firstOnOrAfter and countBefore (property)", () => {
  it("holds for random rules", () => {
    const rnd = seededRandom();
    console.log(`recurrence property seed ${rnd.seed}`);
    const codes = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];
    for (let round = 0; round < 400; round++) {
      const freq = rnd.pick(["daily", "weekly", "monthly", "yearly"] as const);
      const raw: Record<string, unknown> = { freq, interval: rnd.pick([1, 1, 2, 3, 5, 13]) };
      if (rnd.random() < 0.5 && freq !== "yearly") {
        const n = rnd.int(1, 3);
        raw.byday = Array.from({ length: n }, () =>
          freq === "monthly" && rnd.random() < 0.5 ? `${rnd.pick([1, 2, 3, 4, 5, -1, -2])}${rnd.pick(codes)}` : rnd.pick(codes),
        );
      }
      if (freq === "monthly" && !raw.byday && rnd.random() < 0.5) raw.bymonthday = rnd.int(1, 31);
      if (rnd.random() < 0.3) raw.count = rnd.int(1, 40);
      const start = addDays("2024-01-01", rnd.int(-400, 400));
      if (rnd.random() < 0.3) raw.until = addDays(start, rnd.int(0, 900));
      const r = normalizeRule(raw)!;
      const from = addDays(start, rnd.int(-30, 400));
      const to = addDays(from, rnd.int(0, 500));
      const label = `seed ${rnd.seed} round ${round} ${JSON.stringify(r)} start ${start} ${from}..${to}`;
      const dates = expandRule(r, start, from, to);

      for (let i = 0; i < dates.length; i++) {
        const d = dates[i]!;
        expect(d >= from && d <= to && d >= start, label).toBe(true);
        if (i > 0) expect(dates[i - 1]! < d, label).toBe(true);
      }
      // Each listed date is the first on or after itself, and the one after follows it.
      for (let i = 0; i < dates.length; i++) {
        expect(firstOnOrAfter(r, start, dates[i]!), label).toBe(dates[i]);
        if (i + 1 < dates.length) expect(firstOnOrAfter(r, start, addDays(dates[i]!, 1)), label).toBe(dates[i + 1]);
      }
      const first = firstOnOrAfter(r, start, from);
      if (dates.length > 0) expect(first, label).toBe(dates[0]);
      else if (first !== null) expect(first > to, label).toBe(true);

      // countBefore tallies exactly the rule dates in [start, day).
      const openCount = { ...r };
      delete openCount.count;
      const all = expandRule(openCount, start, start, to);
      const probe = addDays(start, rnd.int(0, Math.max(0, daysBetween(start, to) + 1)));
      expect(countBefore(r, start, probe), label).toBe(all.filter((d) => d < probe).length);
      // count keeps exactly the first `count` dates.
      if (r.count !== undefined) {
        const inWindow = all.filter((d, i) => i < r.count! && d >= from);
        expect(dates, label).toEqual(inWindow);
        expect(Math.min(r.count, countBefore(r, start, addDays(to, 1))) >= dates.length, label).toBe(true);
      }
    }
  });
});

describe("normalizeRule and parseRRule", () => {
  it("normalises on read", () => {
    expect(normalizeRule({ freq: "hourly" })).toBeNull();
    expect(normalizeRule("daily")).toBeNull();
    expect(normalizeRule({ freq: "weekly", interval: 0, byday: ["+1MO", "WE", "XX", "MO", 3] })).toEqual({
      freq: "weekly",
      interval: 1,
      byday: ["MO", "WE"],
    });
    expect(normalizeRule({ freq: "monthly", byday: ["SU", "-1SU", "+2MO"], bymonthday: 40, count: 0, until: "2025-02-30" })).toEqual({
      freq: "monthly",
      interval: 1,
      byday: ["2MO", "-1SU", "SU"],
    });
    expect(normalizeRule({ freq: "daily", bymonthday: 3, interval: 2.5 })).toEqual({ freq: "daily", interval: 1 });
  });

  it.each([
    ["RRULE:FREQ=WEEKLY;BYDAY=MO,WE;WKST=MO", { freq: "weekly", interval: 1, byday: ["MO", "WE"] }],
    ["rrule:freq=daily;interval=3", { freq: "daily", interval: 3 }],
    ["FREQ=MONTHLY;BYDAY=+2FR,-1MO", { freq: "monthly", interval: 1, byday: ["-1MO", "2FR"] }],
    ["FREQ=YEARLY;UNTIL=20251231T235959Z", { freq: "yearly", interval: 1, until: "2025-12-31" }],
    ["FREQ=DAILY;;COUNT=4", { freq: "daily", interval: 1, count: 4 }],
  ])("parses %s", (text, want) => {
    expect(parseRRule(text)).toEqual(want);
  });

  it.each([
    "FREQ=WEEKLY;WKST=SU",
    "FREQ=HOURLY",
    "FREQ=DAILY;BYHOUR=9",
    // Parts that normalising would drop or change are refused rather than ignored.
    "FREQ=WEEKLY;BYMONTHDAY=5",
    "FREQ=WEEKLY;BYDAY=1MO",
    "FREQ=DAILY;INTERVAL=0",
    "FREQ=DAILY;COUNT=0",
    "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=MONTHLY;BYDAY=XX",
    "FREQ=DAILY;UNTIL=2025",
    "FREQ=DAILY;FREQ=WEEKLY",
    "",
  ])("refuses %s", (text) => {
    expect(parseRRule(text)).toBeNull();
  });
});

describe("repeat words", () => {
  const parse = (text: string) => parseRepeatWords(text.toLowerCase().split(/\s+/), 0);
  it.each([
    ["every other week", { every: 2, unit: "week", from: "due" }, 3],
    ["every! 3 days", { every: 3, unit: "day", from: "done" }, 3],
    ["after 2 weeks", { every: 2, unit: "week", from: "done" }, 3],
    ["every mon, wed and fri", { every: 1, unit: "week", from: "due", weekdays: [1, 3, 5] }, 5],
    ["every 15th", { every: 1, unit: "month", from: "due", month_day: 15 }, 2],
    ["every month on the 31st", { every: 1, unit: "month", from: "due", month_day: 31 }, 5],
    ["every month on 3", { every: 1, unit: "month", from: "due", month_day: 3 }, 4],
    ["daily", { every: 1, unit: "day", from: "due" }, 1],
    ["annually", { every: 1, unit: "year", from: "due" }, 1],
    ["every weekday at 9", { every: 1, unit: "week", from: "due", weekdays: [1, 2, 3, 4, 5] }, 2],
    ["every weekends", { every: 1, unit: "week", from: "due", weekdays: [0, 6] }, 2],
    ["every tues & thurs", { every: 1, unit: "week", from: "due", weekdays: [2, 4] }, 4],
    ["every fri and lunch", { every: 1, unit: "week", from: "due", weekdays: [5] }, 2],
  ])("%s", (text, rule, index) => {
    expect(parse(text)).toEqual({ rule, index });
  });

  it.each(["every 0 days", "after weeks", "after 2", "after other week", "after 0 days", "every", "every 3 mon", "every blue", "sometimes"])("refuses %s", (text) => {
    expect(parse(text)).toBeNull();
  });

  it("normalises stored repeat rules", () => {
    expect(normalizeRepeat({ every: 0, unit: "day" })).toBeNull();
    expect(normalizeRepeat({ every: 2, unit: "fortnight" })).toBeNull();
    expect(normalizeRepeat({ every: 1, unit: "week", from: "x", weekdays: [5, 1, 1, 9] })).toEqual({
      every: 1,
      unit: "week",
      from: "due",
      weekdays: [1, 5],
    });
    expect(normalizeRepeat({ every: 1, unit: "month", month_day: 15.7, weekdays: [1] })).toEqual({
      every: 1,
      unit: "month",
      from: "due",
      month_day: 15,
    });
  });

  it("turns repeat rules into routine rules", () => {
    expect(repeatToRule({ every: 1, unit: "week", from: "due", weekdays: [0, 3] }, "2025-01-01")).toEqual({
      freq: "weekly",
      interval: 1,
      byday: ["WE", "SU"],
    });
    expect(repeatToRule({ every: 2, unit: "week", from: "due" }, "2025-01-01")).toEqual({ freq: "weekly", interval: 2, byday: ["WE"] });
    expect(repeatToRule({ every: 2, unit: "week", from: "done" }, "2025-01-01")).toEqual({ freq: "weekly", interval: 2 });
    expect(repeatToRule({ every: 1, unit: "month", from: "due" }, "2025-01-17")).toEqual({ freq: "monthly", interval: 1, bymonthday: 17 });
    expect(repeatToRule({ every: 1, unit: "month", from: "done", month_day: 3 }, "2025-01-17")).toEqual({ freq: "monthly", interval: 1 });
    expect(repeatToRule({ every: 3, unit: "day", from: "due" }, "2025-01-17")).toEqual({ freq: "daily", interval: 3 });
    expect(repeatToRule({ every: 1, unit: "year", from: "due" }, "2025-01-17")).toEqual({ freq: "yearly", interval: 1 });
  });

  it("computes the next repeat date", () => {
    expect(nextRepeatDate({ every: 1, unit: "month", from: "due", month_day: 31 }, "2025-01-31", "2025-02-02")).toBe("2025-02-28");
    expect(nextRepeatDate({ every: 3, unit: "day", from: "done" }, "2025-01-01", "2025-01-10")).toBe("2025-01-13");
    expect(nextRepeatDate({ every: 1, unit: "day", from: "due" }, "2025-01-20", "2025-01-10")).toBe("2025-01-21");
    expect(nextRepeatDate({ every: 2, unit: "week", from: "due", weekdays: [1] }, "2025-01-06", "2025-01-06")).toBe("2025-01-20");
    expect(nextRepeatDate({ every: 1, unit: "year", from: "due" }, "2024-02-29", "2024-03-01")).toBe("2025-02-28");
    expect(nextRepeatDate({ every: 1, unit: "week", from: "due" }, null, "2025-01-01")).toBe("2025-01-08");
  });

  it("snaps a date to the repeat rule", () => {
    expect(snapRepeatDate({ every: 1, unit: "week", from: "due", weekdays: [3] }, "2025-01-01")).toBe("2025-01-01");
    expect(snapRepeatDate({ every: 1, unit: "week", from: "due", weekdays: [5] }, "2025-01-01")).toBe("2025-01-03");
    expect(snapRepeatDate({ every: 1, unit: "month", from: "due", month_day: 31 }, "2025-02-10")).toBe("2025-02-28");
    expect(snapRepeatDate({ every: 1, unit: "month", from: "due", month_day: 5 }, "2025-01-10")).toBe("2025-02-05");
    expect(snapRepeatDate({ every: 1, unit: "day", from: "due" }, "2025-01-10")).toBe("2025-01-10");
  });
});

describe("texts", () => {
  const date = (d: string) => `«${d}»`;
  // The user's general settings: 24-hour times and ISO dates.
  beforeAll(() => setDatePreferences({ timeFormat: "24h", dateFormat: "iso" }));
  afterAll(() => setDatePreferences({ timeFormat: "locale", dateFormat: "locale" }));
  it.each([
    [rule({ freq: "daily" }), {}, "Every day"],
    [rule({ freq: "daily", interval: 2 }), {}, "Every 2 days"],
    [rule({ freq: "daily", byday: ["MO", "TU", "WE", "TH", "FR"] }), {}, "Weekdays"],
    [rule({ freq: "daily", interval: 3, byday: ["SA", "SU"] }), {}, "Every 3 days on Weekends"],
    [rule({ freq: "weekly" }), { start: "2025-01-01" }, "Every Wednesday"],
    [rule({ freq: "weekly", byday: ["MO", "WE"] }), {}, "Mon, Wed"],
    [rule({ freq: "weekly", byday: ["MO", "TU", "WE", "TH", "FR", "SA", "SU"] }), {}, "Every day"],
    [rule({ freq: "weekly", interval: 2, byday: ["TU"] }), {}, "Every 2 weeks on Tue"],
    [rule({ freq: "monthly" }), { start: "2025-01-22" }, "Monthly on the 22nd"],
    [rule({ freq: "monthly", interval: 3, bymonthday: 11 }), {}, "Every 3 months on the 11th"],
    [
      rule({ freq: "monthly", byday: ["-1FR", "-2MO", "1TU", "WE"] }),
      {},
      "Monthly on the 2nd to last Monday and 1st Tuesday and every Wednesday and last Friday",
    ],
    [rule({ freq: "yearly" }), { start: "2025-03-04", date }, "Every year on «2025-03-04»"],
    [rule({ freq: "daily" }), { time: "09:00", duration: 90 }, "Every day at 09:00 · 1 h 30 min"],
    [rule({ freq: "daily", until: "2025-05-01", count: 1 }), { date }, "Every day · until «2025-05-01» · once"],
    [rule({ freq: "daily", count: 4 }), { noEnd: true }, "Every day"],
    [rule({ freq: "daily", count: 4 }), {}, "Every day · 4 times"],
    [rule({ freq: "daily", until: "2025-06-30" }), {}, "Every day · until 2025-06-30"],
    [rule({ freq: "daily" }), { time: "21:05", clock: (t: string) => `[${t}]` }, "Every day at [21:05]"],
    [rule({ freq: "weekly", interval: 2 }), { afterLast: true }, "2 weeks after the last one"],
    [rule({ freq: "daily" }), { afterLast: true, time: "07:30" }, "1 day after the last one, at 07:30"],
    [rule({ freq: "daily", byday: ["MO", "TU", "WE", "TH", "FR"] }), { afterLast: true }, "The next weekday after the last one"],
    [rule({ freq: "weekly", interval: 2, byday: ["TU", "TH", "SA"] }), { afterLast: true }, "The first Tue, Thu or Sat at least 2 weeks after the last one"],
  ])("describeRule %#", (r, options, want) => {
    expect(describeRule(r, options)).toBe(want);
  });

  it.each([
    [{ every: 1, unit: "day", from: "due" }, "Every day"],
    [{ every: 3, unit: "week", from: "due" }, "Every 3 weeks"],
    [{ every: 1, unit: "week", from: "due", weekdays: [1, 2, 3, 4, 5] }, "Every weekday"],
    [{ every: 1, unit: "week", from: "due", weekdays: [0, 6] }, "Every weekend"],
    [{ every: 1, unit: "week", from: "due", weekdays: [4] }, "Every Thursday"],
    [{ every: 2, unit: "week", from: "due", weekdays: [1, 4] }, "Every 2 weeks on Mon, Thu"],
    [{ every: 1, unit: "month", from: "done", month_day: 12 }, "Every month on the 12th after completion"],
  ] as const)("describeRepeat %#", (r, want) => {
    expect(describeRepeat({ ...r } as never)).toBe(want);
  });
});
