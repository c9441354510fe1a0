// A small board context for the filter and query tests.
import { toTask, type Task } from "../../tasks";
import type { BoardSprint, FilterContext, Filters } from "../model/filters";
import { DEFAULT_PREFS } from "../model/prefs";

export const SPRINTS: BoardSprint[] = [
  { id: "s1", name: "Sprint 1", start: "2026-04-27", end: "2026-05-10", closed: false },
  { id: "s2", name: "Sprint 2", start: "2026-05-11", end: "2026-05-24", closed: false },
];

export function testContext(sprints: BoardSprint[] = SPRINTS, parents: string[] = []): FilterContext {
  return {
    today: "2026-05-10",
    sprintsOf: () => sprints,
    hasSubtasks: (id) => parents.includes(id),
    boardNames: new Map([
      ["inbox", "Inbox"],
      ["home", "Home Reno"],
      ["work", "Work"],
    ]),
  };
}

export function card(fields: Record<string, unknown> = {}): Task {
  return toTask({ id: String(fields.id ?? "t"), type: "task", fields: { title: "Card", order: "V", done: false, ...fields }, clocks: {} });
}

export const NO_FILTERS: Filters = { ...DEFAULT_PREFS, search: "" };
