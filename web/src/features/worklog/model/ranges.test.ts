import { describe, expect, it } from "vitest";
import { offeredPresets, presetRange, presetSprint, readSettings, DEFAULT_SETTINGS, type PresetSprint } from "./ranges";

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

  const sprint = (id: string, start: string, end: string, open = true): PresetSprint => ({ id, name: id, start, end, goal: "", open });
  const sprints = [sprint("s1", "2025-05-19", "2025-06-01", false), sprint("s2", "2025-06-02", "2025-06-15"), sprint("s3", "2025-06-16", "2025-06-29")];

  it("ranges over the sprint running today and the one before it", () => {
    expect(presetRange("this-sprint", "2025-06-11", 1, null, sprints)).toEqual({ from: "2025-06-02", to: "2025-06-15" });
    expect(presetRange("last-sprint", "2025-06-11", 1, null, sprints)).toEqual({ from: "2025-05-19", to: "2025-06-01" });
    // A closed sprint still containing today counts when no open one does.
    expect(presetSprint("this-sprint", [sprint("old", "2025-06-01", "2025-06-20", false)], "2025-06-11")?.id).toBe("old");
  });

  it("falls back to this week and hides sprint presets without their sprint", () => {
    expect(presetRange("this-sprint", "2025-07-09", 1, null, sprints)).toEqual({ from: "2025-07-07", to: "2025-07-13" });
    expect(presetRange("last-sprint", "2025-05-20", 1, null, sprints)).toEqual({ from: "2025-05-19", to: "2025-05-25" });
    expect(offeredPresets(sprints, "2025-05-20")).toEqual(["this-week", "last-week", "this-sprint", "this-month", "last-month", "last-30", "custom"]);
    expect(offeredPresets([], "2025-05-20")).not.toContain("this-sprint");
    expect(readSettings({ preset: "last-sprint" }).preset).toBe("last-sprint");
  });
});
