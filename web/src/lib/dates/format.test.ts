import { afterEach, describe, expect, it } from "vitest";
import { formatDate, formatTime, formatWeekdayDate, setDatePreferences, weekStartOf } from "./format";

afterEach(() => setDatePreferences({ timeFormat: "locale", dateFormat: "locale", weekStart: "locale", locale: undefined }));

describe("formatTime", () => {
  it.each([
    ["24h", "en-US", 9, 5, false, "09:05"],
    ["24h", "en-US", 14, 30, true, "14:00"],
    ["12h", "en-GB", 14, 30, false, "2:30 pm"],
    ["locale", "en-US", 14, 30, false, "2:30 PM"],
    ["locale", "en-US", 14, 0, true, "2 PM"],
    ["locale", "de-DE", 14, 30, false, "14:30"],
  ] as const)("%s in %s: %d:%d (hour only %s) is %s", (timeFormat, locale, h, m, hourOnly, out) => {
    setDatePreferences({ timeFormat, locale });
    expect(formatTime(h, m, hourOnly).replace(/\u202f/g, " ")).toBe(out);
  });
});

describe("formatDate", () => {
  it.each([
    ["iso", {}, "2025-03-07"],
    ["dmy", {}, "7 Mar"],
    ["dmy", { year: true }, "7 Mar 2025"],
    ["mdy", { year: true }, "Mar 7, 2025"],
    ["mdy", { longMonth: true }, "March 7"],
    ["locale", {}, "Mar 7"],
    ["locale", { year: true }, "Mar 7, 2025"],
  ] as const)("%s %j", (dateFormat, options, out) => {
    setDatePreferences({ dateFormat, locale: "en-US" });
    expect(formatDate("2025-03-07", options)).toBe(out);
  });

  it("returns text that is not a date as it is", () => {
    setDatePreferences({ dateFormat: "dmy", locale: "en-US" });
    expect(formatDate("someday")).toBe("someday");
  });
});

describe("formatWeekdayDate", () => {
  it.each([
    ["iso", "Fri 2025-03-07"],
    ["dmy", "Fri, 7 Mar"],
    ["locale", "Fri, Mar 7"],
  ] as const)("%s", (dateFormat, out) => {
    setDatePreferences({ dateFormat, locale: "en-US" });
    expect(formatWeekdayDate("2025-03-07")).toBe(out);
  });
});

describe("weekStartOf", () => {
  it("uses the stored day, or the locale's", () => {
    expect(weekStartOf(3)).toBe(3);
    setDatePreferences({ locale: "en-US" });
    expect(weekStartOf("locale")).toBe(0);
    setDatePreferences({ locale: "de-DE" });
    expect(weekStartOf("locale")).toBe(1);
  });

  // The locale's day is found once per locale: a switch back and forth
  // must still give each locale its own day.
  it.each([
    ["en-US", 0],
    ["de-DE", 1],
    ["en-US", 0],
    ["en-GB", 1],
    ["de-DE", 1],
  ] as const)("follows the locale %s", (locale, day) => {
    setDatePreferences({ locale });
    expect(weekStartOf("locale")).toBe(day);
    expect(weekStartOf(4)).toBe(4);
  });

  it("gives the default locale the same day on every call", () => {
    setDatePreferences({ locale: undefined });
    const first = weekStartOf("locale");
    expect(first).toBeGreaterThanOrEqual(0);
    expect(first).toBeLessThanOrEqual(6);
    setDatePreferences({ locale: "en-US" });
    expect(weekStartOf("locale")).toBe(0);
    setDatePreferences({ locale: undefined });
    expect(weekStartOf("locale")).toBe(first);
  });
});
