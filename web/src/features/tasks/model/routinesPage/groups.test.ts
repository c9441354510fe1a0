import { describe, expect, it } from "vitest";
import type { Project } from "../records/project";
import type { Routine } from "../routines/routine";
import { inlineDateLabel, routineGroups } from "./groups";

const r = (id: string, freq: string, over: Partial<Routine> = {}) => ({ id, title: id, rule: { freq, interval: 1 }, projectId: null, paused: false, ...over }) as unknown as Routine;
const p = (id: string, name: string) => ({ id, name, colour: { key: "blue" } }) as unknown as Project;

describe("routine groups", () => {
  const list = [r("a", "weekly"), r("b", "daily", { projectId: "p1" }), r("c", "weekly", { paused: true }), r("d", "monthly", { projectId: "gone" })];

  it("by repeat: frequencies in order, paused last, empty groups hidden", () => {
    expect(routineGroups(list, "rule", []).map((g) => [g.title, g.routines.map((x) => x.id)])).toEqual([
      ["Daily", ["b"]],
      ["Weekly", ["a"]],
      ["Monthly", ["d"]],
      ["Paused", ["c"]],
    ]);
  });

  it("by project: Inbox takes routines of projects that are not active", () => {
    expect(routineGroups(list, "project", [p("p1", "Home"), p("p2", "Work")]).map((g) => [g.title, g.routines.map((x) => x.id)])).toEqual([
      ["Inbox", ["a", "d"]],
      ["Home", ["b"]],
      ["Paused", ["c"]],
    ]);
  });

  it.each([
    ["2025-01-10", "today"],
    ["2025-01-09", "yesterday"],
    ["2025-01-11", "tomorrow"],
  ])("labels %s as %s", (date, want) => {
    expect(inlineDateLabel(date, "2025-01-10")).toBe(want);
  });
});
