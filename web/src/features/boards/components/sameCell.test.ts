import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import type { Task } from "../../tasks";
import type { Card, DisplayColumn } from "../model/board";
import { card } from "../testing/context";
import { sameCell, type BoardCellProps } from "./BoardCell";
import { WINDOW_STEP } from "./cellWindow";

const NOW = Date.UTC(2026, 4, 10, 12);
const DAY = 86_400_000;
const engine = {} as RecordEngine;
const todo: DisplayColumn = { key: "c1", name: "To do", kind: "todo" };
const done: DisplayColumn = { key: "c2", name: "Done", kind: "done" };
const handler = () => undefined;
const none = { spent: 0, calendar: null };

const cardsOf = (tasks: Task[]): Card[] => tasks.map((task) => ({ task, boardId: "inbox", column: undefined }));
const tasks = Array.from({ length: WINDOW_STEP + 5 }, (_, i) => card({ id: `t${i}`, title: `T${i}` }));
const cards = cardsOf(tasks);
const subtask = card({ id: "s", title: "Sub" });

function props(more: Partial<BoardCellProps> = {}): BoardCellProps {
  return {
    engine,
    boardId: "inbox",
    list: "*|c1",
    laneKey: "*",
    laneTitle: "",
    column: todo,
    cards,
    now: NOW,
    filtered: false,
    boardHasCards: true,
    grouped: false,
    fields: ["priority", "due"],
    today: "2026-05-10",
    pickedSprint: null,
    limit: WINDOW_STEP,
    showingOlder: false,
    drag: null,
    subtasksOf: () => [],
    parentCardOf: () => null,
    extraOf: () => none,
    boardNames: null,
    boardColours: new Map([["p1", "red"]]),
    sprintNames: undefined,
    onKey: handler,
    onPointerDown: handler,
    onMore: handler,
    onToggleOlder: handler,
    ...more,
  };
}

/** Only task `id` has something of its own: subtasks, a parent card, time spent. */
const only = (id: string) => ({
  subtasksOf: (t: string) => (t === id ? [subtask] : []),
  parentCardOf: (t: string) => (t === id ? subtask : null),
  extraOf: (t: Task) => (t.id === id ? { spent: 5, calendar: null } : { spent: 0, calendar: null }),
});

describe("sameCell", () => {
  it.each<[string, Partial<BoardCellProps>, Partial<BoardCellProps>, boolean]>([
    ["the same props", {}, {}, true],
    ["a new build's lookups giving the same answers", {}, { subtasksOf: () => [], parentCardOf: () => null, extraOf: () => ({ spent: 0, calendar: null }) }, true],
    ["equal maps built anew", {}, { boardColours: new Map([["p1", "red"]]), fields: ["priority", "due"] }, true],
    ["other cards", {}, { cards: cards.slice() }, false],
    ["another column", {}, { column: { ...todo } }, false],
    ["a longer window", {}, { limit: WINDOW_STEP * 2 }, false],
    ["a drag", {}, { drag: { id: "t1", list: "*|c1", index: 0, from: { list: "*|c1", index: 0 }, x: 0, y: 0, dx: 0, dy: 0, w: 100 } as BoardCellProps["drag"] }, false],
    ["another minute", {}, { now: NOW + 60_000 }, false],
    ["another lane title", {}, { laneTitle: "High" }, false],
    ["other fields", {}, { fields: ["priority"] }, false],
    ["a changed board colour", {}, { boardColours: new Map([["p1", "blue"]]) }, false],
    ["board names shown", {}, { boardNames: new Map([["inbox", "Inbox"]]) }, false],
    ["a drawn card gaining subtasks", {}, { subtasksOf: only("t0").subtasksOf }, false],
    ["a drawn card gaining a parent card", {}, { parentCardOf: only("t3").parentCardOf }, false],
    ["a drawn card's time spent", {}, { extraOf: only(`t${WINDOW_STEP - 1}`).extraOf }, false],
    ["subtasks of a card past the window", {}, { subtasksOf: only(`t${WINDOW_STEP}`).subtasksOf }, true],
    ["time spent on a card past the window", {}, { extraOf: only(`t${WINDOW_STEP + 2}`).extraOf }, true],
  ])("%s", (_name, a, b, same) => {
    expect(sameCell(props(a), props(b))).toBe(same);
  });

  it("reads a done column's window past its folded older cards", () => {
    const older = Array.from({ length: WINDOW_STEP }, (_, i) => card({ id: `o${i}`, done: true, done_at: NOW - 30 * DAY }));
    const recent = card({ id: "r", done: true, done_at: NOW - DAY });
    const column = cardsOf([...older, recent]);
    const base = { column: done, cards: column };
    // The recent card is drawn while older ones fold away, and not when they show.
    expect(sameCell(props(base), props({ ...base, extraOf: only("r").extraOf }))).toBe(false);
    expect(sameCell(props({ ...base, showingOlder: true }), props({ ...base, showingOlder: true, extraOf: only("r").extraOf }))).toBe(true);
    expect(sameCell(props({ ...base, showingOlder: true }), props({ ...base, showingOlder: true, extraOf: only("o0").extraOf }))).toBe(false);
    expect(sameCell(props(base), props({ ...base, extraOf: only("o0").extraOf }))).toBe(true);
  });
});
