import { afterEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../lib/dates/format";
import { lastActionText, notesLoadingText, notesMissingText, rangeText } from "./dialogTexts";
import { repeatPlan } from "./repeat";
import { DEFAULT_SETTINGS, type PresetSprint } from "./ranges";
import { taskStatus } from "./fromEngine";

const sprint: PresetSprint = { id: "s2", name: "Sprint 2", start: "2025-06-02", end: "2025-06-15", goal: "", open: true };

describe("repeating the last export from the palette", () => {
  it("names the action and project, and details the preset with its sprint or range", () => {
    const bySprint = repeatPlan("Acme", { ...DEFAULT_SETTINGS, preset: "this-sprint", action: "copy" }, [sprint], "2025-06-11", 1);
    expect(bySprint.label).toBe("Copy work log for Acme (last settings)");
    expect(bySprint.detail).toMatch(/^This sprint · Sprint 2 \(.+ – .+2025\)$/);
    expect([bySprint.from, bySprint.to, bySprint.sprintId]).toEqual(["2025-06-02", "2025-06-15", "s2"]);
    const byWeek = repeatPlan("", DEFAULT_SETTINGS, [], "2025-06-11", 1);
    expect(byWeek.label).toBe("Export work log for Untitled (last settings)");
    expect(byWeek.detail).toMatch(/^This week · .+ – .+2025$/);
    expect([byWeek.from, byWeek.to, byWeek.sprintId]).toEqual(["2025-06-09", "2025-06-15", null]);
  });

  it("falls back to this week when the stored sprint preset has no sprint now", () => {
    const plan = repeatPlan("Acme", { ...DEFAULT_SETTINGS, preset: "last-sprint" }, [sprint], "2025-06-11", 1);
    expect(plan.settings.preset).toBe("this-week");
    expect(plan.sprintId).toBeNull();
  });
});

describe("a task's status from its board column", () => {
  it.each([
    [true, "doing", "done"],
    [false, "doing", "in_progress"],
    [false, "todo", "open"],
    [false, undefined, "open"],
  ] as const)("done %s in a %s column reads %s", (done, kind, status) => {
    expect(taskStatus({ done }, kind ? { kind } : undefined)).toBe(status);
  });
});

describe("the dialog's texts", () => {
  afterEach(() => setDatePreferences({ dateFormat: "locale" }));

  it("writes ranges and the last action in the user's date format, the year only when it is not this one", () => {
    setDatePreferences({ dateFormat: "dmy" });
    expect(rangeText("2025-06-09", "2025-06-15")).toBe("9 Jun – 15 Jun 2025");
    const last = { at: new Date(2025, 5, 16, 10, 0).getTime(), from: "2025-06-09", to: "2025-06-15", action: "export" as const };
    expect(lastActionText(last, "2025-08-01")).toBe("Last exported 16 Jun for 9 Jun – 15 Jun 2025");
    expect(lastActionText({ ...last, action: "copy" }, "2026-01-02")).toBe("Last copied 16 Jun 2025 for 9 Jun – 15 Jun 2025");
  });

  it.each([
    [1, "Loading a note…", "A note isn’t on this device"],
    [3, "Loading 3 notes…", "3 notes aren’t on this device"],
  ])("counts %i note(s) loading or missing", (n, loading, missing) => {
    expect(notesLoadingText(n)).toBe(loading);
    expect(notesMissingText(n)).toBe(`${missing} and can’t be loaded now. The file will say “(note not available offline)” instead; the times are complete.`);
  });
});
