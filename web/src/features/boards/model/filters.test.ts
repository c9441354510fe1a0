import { describe, expect, it } from "vitest";
import { cardComparator, clearFilters, countLine, filterCard, filterChips, splitOlderDone, type Filters } from "./filters";
import { NO_FILTERS, card, testContext } from "../testing/context";

const DAY = 86_400_000;
const f = (patch: Partial<Filters> & { sort?: string }): Filters => ({ ...NO_FILTERS, ...patch }) as Filters;

describe("filterCard", () => {
  const ctx = testContext(undefined, ["parent"]);
  it.each<[string, Partial<Filters>, Record<string, unknown>, boolean]>([
    ["open hides done", { state: "open" }, { done: true }, false],
    ["done hides open", { state: "done" }, {}, false],
    ["priority", { priorities: [1] }, { priority: 1 }, true],
    ["priority miss", { priorities: [1] }, { priority: 2 }, false],
    ["unsized fails a size filter", { efforts: ["s"] }, {}, false],
    ["size", { efforts: ["l"] }, { effort: "l" }, true],
    ["date bucket", { dates: ["today"] }, { due: "2026-05-10" }, true],
    ["no date bucket", { dates: ["nodate"] }, { due: "2026-05-10" }, false],
    ["subtask wanted", { subtasks: "is" }, {}, false],
    ["top-level wanted", { subtasks: "top" }, { parent_id: "x" }, false],
    ["has subtasks", { subtasks: "has" }, { id: "parent" }, true],
    ["active sprint", { sprint: "active" }, { sprint_id: "s1" }, true],
    ["next sprint", { sprint: "next" }, { sprint_id: "s1" }, false],
    ["backlog keeps a foreign sprint", { sprint: "backlog" }, { sprint_id: "elsewhere" }, true],
    ["backlog drops a board sprint", { sprint: "backlog" }, { sprint_id: "s2" }, false],
    ["an unknown sprint id passes all", { sprint: "gone" }, {}, true],
    ["has sprint and note", { has: ["sprint", "note"] }, { sprint_id: "s1", description: "n" }, true],
    ["has sprint, no note", { has: ["sprint", "note"] }, { sprint_id: "s1" }, false],
    ["no due keeps undated", { no: ["due"] }, {}, true],
    ["no frog", { no: ["frog"] }, { frog: true }, false],
    ["search", { search: "card" }, {}, true],
    ["search miss", { search: "zebra" }, {}, false],
  ])("%s", (_, prefs, fields, expected) => expect(filterCard(card(fields), "p", f(prefs), ctx)).toBe(expected));

  it("a sprint pick that resolves to no sprint passes nothing", () => {
    const none = testContext([]);
    expect(filterCard(card({ sprint_id: "s1" }), "p", f({ sprint: "active" }), none)).toBe(false);
    expect(filterCard(card(), "p", f({ sprint: "next" }), none)).toBe(false);
  });

  it("boards filter", () => {
    expect(filterCard(card(), "home", f({ boards: ["home"] }), ctx)).toBe(true);
    expect(filterCard(card(), "inbox", f({ boards: ["home"] }), ctx)).toBe(false);
  });
});

describe("cardComparator", () => {
  const sortCtx = { columnIndex: (t: { id: string }) => ({ a: 2, b: 0, c: 1 })[t.id] ?? 0, sprintStart: (t: { sprintId: string | null }) => (t.sprintId === "s1" ? "2026-01-01" : null) };
  const cards = [
    card({ id: "a", board_order: "C", priority: 2, due: "2026-05-01", effort: "l" }),
    card({ id: "b", board_order: "A", priority: 2, sprint_id: "s1" }),
    card({ id: "c", order: "B", priority: 1, due: "2026-05-01", effort: "s" }),
  ];
  const sorted = (sort: Parameters<typeof cardComparator>[0], reverse = false) => [...cards].sort(cardComparator(sort, reverse, sortCtx)).map((t) => t.id);
  it.each<[Parameters<typeof cardComparator>[0], boolean, string[]]>([
    ["board", false, ["b", "c", "a"]],
    ["board", true, ["b", "c", "a"]],
    ["priority", false, ["c", "a", "b"]],
    ["priority", true, ["a", "b", "c"]],
    ["due", false, ["c", "a", "b"]],
    ["due", true, ["c", "a", "b"]],
    ["status", false, ["b", "c", "a"]],
    ["status", true, ["a", "c", "b"]],
    ["sprint", false, ["b", "c", "a"]],
    ["effort", false, ["c", "a", "b"]],
    ["effort", true, ["a", "c", "b"]],
  ])("%s reversed %s", (sort, reverse, expected) => expect(sorted(sort, reverse)).toEqual(expected));
});

describe("chips, clearing, older done cards", () => {
  const ctx = testContext();
  it("words the chips in order", () => {
    const chips = filterChips(
      f({ search: "paint", boards: ["home", "zzz"], priorities: [3, 1], dates: ["nodate", "overdue"], state: "open", efforts: ["xl", "s"], has: ["frog", "note"], no: ["effort", "noxp", "repeat"] }),
      ctx,
    );
    expect(chips.map((c) => c.label)).toEqual([
      "“paint”",
      "Home Reno, ?",
      "P1, P3",
      "Overdue, No date",
      "Hide completed",
      "Size S, XL",
      "Has note",
      "Frog",
      "No repeat",
      "Unsized",
      "Not opted out of XP",
    ]);
    const frog = chips.find((c) => c.label === "Frog")!;
    expect(frog.clear(f({ has: ["frog", "note"] })).has).toEqual(["note"]);
  });

  it("clearing keeps the sprint pick except on All boards", () => {
    const busy = f({ sprint: "s1", state: "done", priorities: [1], search: "x", sort: "due" });
    expect(clearFilters(busy, false)).toEqual(f({ sprint: "s1", sort: "due" }));
    expect(clearFilters(busy, true)).toEqual(f({ sort: "due" }));
  });

  it("holds back done cards completed more than 14 days ago", () => {
    const now = Date.UTC(2026, 4, 10);
    const old = card({ id: "old", done: true, done_at: now - 15 * DAY });
    const recent = card({ id: "recent", done: true, done_at: now - 13 * DAY });
    const edge = card({ id: "edge", done: true, done_at: now - 14 * DAY });
    const { shown, older } = splitOlderDone([old, recent, edge, card({ id: "open" })], now);
    expect(shown.map((t) => t.id)).toEqual(["recent", "edge", "open"]);
    expect(older.map((t) => t.id)).toEqual(["old"]);
  });

  it("count line", () => {
    expect(countLine(1, 1)).toBe("1 ticket");
    expect(countLine(3, 5)).toBe("3 tickets · 2 hidden");
  });
});
