import { describe, expect, it } from "vitest";
import type { Task } from "../../tasks";
import type { Card, DisplayColumn } from "./board";
import type { BoardSprint } from "./filters";
import { shownSprints, sprintBands, timelineGroups } from "./timelineGroups";

const card = (id: string, fields: Partial<Task>): Card =>
  ({ task: { id, title: id, start: null, due: null, createdAt: null, sprintId: null, ...fields } as Task, boardId: "p", column: undefined }) as Card;
const sprint = (id: string, start: string, end: string, closed = false): BoardSprint => ({ id, name: id.toUpperCase(), start, end, closed });
const TODAY = "2026-05-13";

describe("timeline groups", () => {
  const sprints = [sprint("b", "2026-05-18", "2026-05-31"), sprint("a", "2026-05-04", "2026-05-17"), sprint("old", "2026-04-20", "2026-05-03", true), sprint("gone", "2026-04-06", "2026-04-19", true)];
  const rows = [
    card("undated", { sprintId: "a" }),
    card("late", { sprintId: "a", start: "2026-05-10", due: "2026-05-12" }),
    card("early", { sprintId: "a", due: "2026-05-06" }),
    card("early-long", { sprintId: "a", start: "2026-05-06", due: "2026-05-09" }),
    card("was", { sprintId: "old", due: "2026-04-22" }),
    card("loose", { sprintId: "elsewhere" }),
  ];

  it("shows open sprints and closed ones that hold shown tasks, by start, with bands alternating and closed ones grey", () => {
    const shown = shownSprints(sprints, rows);
    expect(shown.map((s) => s.id)).toEqual(["old", "a", "b"]);
    expect(sprintBands(shown).map((b) => [b.id, b.shade])).toEqual([["old", "closed"], ["a", "b"], ["b", "a"]]);
  });

  it("groups by sprint with dates, keeps empty sprints, orders rows by first date, last date, then title, undated last", () => {
    const groups = timelineGroups("sprint", rows, shownSprints(sprints, rows), [], TODAY);
    expect(groups.map((g) => [g.title, g.dates, g.muted, g.rows.map((r) => r.task.id)])).toEqual([
      ["OLD", "Apr 20 – May 3", true, ["was"]],
      ["A", "May 4 – May 17", false, ["early", "early-long", "late", "undated"]],
      ["B", "May 18 – May 31", false, []],
      ["Backlog", null, false, ["loose"]],
    ]);
    expect(groups.map((g) => g.target)).toEqual([
      { kind: "sprint", sprintId: "old" },
      { kind: "sprint", sprintId: "a" },
      { kind: "sprint", sprintId: "b" },
      { kind: "sprint", sprintId: null },
    ]);
  });

  it("groups by status one group per column", () => {
    const columns: DisplayColumn[] = [
      { key: "todo", name: "To do", kind: "todo" },
      { key: "done", name: "Done", kind: "done" },
    ];
    const inDone = { ...card("x", {}), column: { id: "done" } } as Card;
    const groups = timelineGroups("status", [inDone], [], columns, TODAY);
    expect(groups.map((g) => [g.title, g.rows.length])).toEqual([
      ["To do", 0],
      ["Done", 1],
    ]);
  });
});
