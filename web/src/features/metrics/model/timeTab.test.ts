import { afterEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../lib/dates/format";
import { weekOf, windowText } from "./timeTab";

afterEach(() => setDatePreferences({ timeFormat: "24h" }));

describe("time tab texts", () => {
  it.each([
    ["24h", 9, "09:00–11:00"],
    ["12h", 9, "9:00–11:00 AM"],
    ["12h", 11, "11:00 AM–1:00 PM"],
  ] as const)("%s: the window from %d reads %s", (timeFormat, hour, text) => {
    setDatePreferences({ timeFormat });
    expect(windowText(hour)).toBe(text);
  });

  it("starts weeks on the chosen weekday", () => {
    expect(weekOf("2026-03-12", 1)).toBe("2026-03-09");
    expect(weekOf("2026-03-12", 0)).toBe("2026-03-08");
    expect(weekOf("2026-03-09", 1)).toBe("2026-03-09");
  });
});
