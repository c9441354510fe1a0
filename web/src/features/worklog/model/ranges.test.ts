import { describe, expect, it } from "vitest";
import { presetRange, readSettings, DEFAULT_SETTINGS } from "./ranges";

describe("work-log ranges and settings", () => {
  it.each([
    ["this-week", { from: "2025-06-09", to: "2025-06-15" }],
    ["last-week", { from: "2025-06-02", to: "2025-06-08" }],
    ["this-month", { from: "2025-06-01", to: "2025-06-30" }],
    ["last-month", { from: "2025-05-01", to: "2025-05-31" }],
    ["last-30", { from: "2025-05-13", to: "2025-06-11" }],
  ] as const)("%s from Wednesday 2025-06-11 with weeks from Monday", (preset, range) => {
    expect(presetRange(preset, "2025-06-11", 1, null)).toEqual(range);
  });

  it("reads a custom preset without a valid range as the default", () => {
    expect(readSettings({ preset: "custom", custom: { from: "2025-06-10", to: "2025-06-01" } })).toEqual(DEFAULT_SETTINGS);
    expect(readSettings({ preset: "custom", custom: { from: "2025-06-01", to: "2025-06-10" }, action: "copy" })).toMatchObject({ preset: "custom", action: "copy" });
    expect(readSettings(null)).toEqual(DEFAULT_SETTINGS);
  });
});
