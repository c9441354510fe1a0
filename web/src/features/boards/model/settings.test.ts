import { describe, expect, it } from "vitest";
import { BUILT_IN_COLUMNS } from "../../tasks";
import { boardSettingsSection } from "./settings";

describe("boards settings", () => {
  const defaults = boardSettingsSection.defaults;
  it.each<[string, Record<string, unknown>, Partial<typeof defaults>]>([
    ["nothing stored", {}, {}],
    ["columns trimmed and cut", { default_columns: [{ name: ` ${"x".repeat(70)} `, kind: "done" }] }, { defaultColumns: [{ name: "x".repeat(60), kind: "done" }] }],
    ["one bad entry rejects the list", { default_columns: [{ name: "A", kind: "todo" }, { name: "B", kind: "later" }] }, {}],
    ["more than 12 is rejected", { default_columns: Array.from({ length: 13 }, () => ({ name: "A", kind: "todo" })) }, {}],
    ["card fields keep their order", { card_fields: ["sprint", "due", "bogus", "priority"] }, { cardFields: ["priority", "due", "sprint"] }],
    ["the sharing stamp", { sprints_shared_at: 1_700_000_000_000 }, { sprintsSharedAt: 1_700_000_000_000 }],
    ["a stamp that is no number", { sprints_shared_at: "yesterday" }, {}],
    ["sprint values in range", { sprint_length_days: 366, sprint_start_weekday: 0, sprint_rollover: "backlog", sprint_auto_create: false }, { sprintStartWeekday: 0, sprintRollover: "backlog", sprintAutoCreate: false }],
  ])("%s", (_, fields, expected) => expect(boardSettingsSection.read(fields)).toEqual({ ...defaults, ...expected }));

  it("defaults to the built-in columns", () => expect(defaults.defaultColumns).toEqual(BUILT_IN_COLUMNS));
});
