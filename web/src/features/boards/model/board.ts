// What a board shows: its cards (tasks and routine occurrences), the
// displayed columns, and the cells of lane × column with their sorted cards.
import type { RecordEngine } from "../../../core/data/engine";
import { addDays } from "../../../lib/dates/calendar";
import {
  INBOX,
  activeProjects,
  boardColumns,
  boardOf,
  boardTasks,
  cached,
  columnOf,
  liveTaskTree,
  liveTasks,
  projectTables,
  versionsOf,
  type Column,
  type ColumnKind,
  type Task,
  type TaskTree,
} from "../../tasks";
import { cardComparator, filterCard, type BoardSprint, type FilterContext, type Filters } from "./filters";
import { mergeColumns, mergedColumnOf, type MergedColumn } from "./mergeColumns";
import type { BoardGroup, ViewPrefs } from "./prefs";

export const ALL = "all";

export interface Card {
  task: Task;
  boardId: string;
  column: Column | undefined;
}

export interface DisplayColumn {
  key: string;
  name: string;
  kind: ColumnKind;
  /** The board column (project and Inbox boards). */
  column?: Column;
  /** The merged column (All boards). */
  merged?: MergedColumn;
}

export interface Lane {
  key: string;
  title: string;
  muted: boolean;
}

export interface BoardModel {
  cards: Card[];
  columns: DisplayColumn[];
  /** Every displayed column, hidden ones included. */
  allColumns: DisplayColumn[];
  lanes: Lane[];
  /** Lane key + "|" + column key → sorted cards. */
  cells: Map<string, Card[]>;
  /** Cards that pass the filters, in the view's sort (the table's rows). */
  rows: Card[];
  /** Cards that pass the filters. */
  shown: number;
  /** The board's cards. */
  total: number;
  columnsByBoard: Map<string, Column[]>;
  /** The slice entries ("All" aside) when the view is sliced, else null. */
  slices: SliceEntry[] | null;
  /** Cards that passed the filters before the slice choice narrowed them. */
  sliceTotal: number;
  /** The live subtasks of a task. */
  subtasksOf: (taskId: string) => readonly Task[];
  /** The parent of a card shown as a card of its own, else null. */
  parentCardOf: (taskId: string) => Task | null;
  /** Task id → lane key, for every card that passes. */
  laneOf: ReadonlyMap<string, string>;
}

export interface SliceEntry {
  key: string;
  title: string;
  count: number;
}

export const cellKey = (lane: string, column: string) => `${lane}|${column}`;

export interface BoardOptions {
  today: string;
  filters: Filters;
  prefs: ViewPrefs;
  /** Subtasks as cards of their own (the board's local switch). */
  subtaskCards: boolean;
  sprintsOf?: (boardId: string) => readonly BoardSprint[];
  /** The chosen slice entry's key, or null for "All". */
  slicePick?: string | null;
}

/** The Inbox, then the projects that are not archived, as [id, name]. */
export function boardNames(engine: RecordEngine): Map<string, string> {
  return new Map([[INBOX, "Inbox"], ...activeProjects(engine).map((p): [string, string] => [p.id, p.name])]);
}

function allCards(engine: RecordEngine, today: string): { tasks: Task[]; tree: TaskTree } {
  return cached(engine, `boardCards:${today}`, versionsOf(engine, "task", "project", "routine", "column", "setting"), () => ({
    tasks: boardTasks(engine, liveTasks(engine), today).filter((t) => !t.skipped),
    tree: liveTaskTree(engine),
  }));
}

/** A board's columns, kept across writes to other records so its cards can be kept too. */
function columnsOf(engine: RecordEngine, boardId: string): Column[] {
  return cached(engine, `boardColumns:${boardId}`, versionsOf(engine, "column", "setting"), () => boardColumns(engine, boardId));
}

// The card of each task view, kept while its board and column stay: most
// builds follow a write to a few tasks, and thousands of fresh cards a build
// kept the garbage collector busy.
const cardsOfTasks = new WeakMap<Task, Card>();

function cardOf(task: Task, boardId: string, column: Column | undefined): Card {
  const kept = cardsOfTasks.get(task);
  if (kept && kept.boardId === boardId && kept.column === column) return kept;
  const card = { task, boardId, column };
  cardsOfTasks.set(task, card);
  return card;
}

// The sorted cells of each board's latest build. A write changes a few
// cells; the others hold the same cards in the same order, and sorting
// thousands of cards again took more of a drop than the rest of the build.
const sortedCells = new WeakMap<RecordEngine, Map<string, Map<string, { input: Card[]; sorted: Card[] }>>>();

function sameCards(a: readonly Card[], b: readonly Card[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Cards in or out of a cell beyond this many sort it afresh. */
const FOLLOW_LIMIT = 32;

const within = (list: readonly Card[], from: number, card: Card) => {
  for (let i = from; i < list.length && i <= from + FOLLOW_LIMIT; i++) if (list[i] === card) return true;
  return false;
};

/**
 * The kept sorted cell with the cards that left taken out and the new ones
 * put in place, or null when more changed, the cards that stayed moved
 * about, or a new card ties with another (then the cell is sorted afresh).
 * A drop moves one card between two cells, and sorting a cell of thousands
 * again was the largest part of the drop. The cards that stay are matched
 * in order, so equal ones keep the order the stable sort gave them.
 */
function followSorted(kept: { input: Card[]; sorted: Card[] }, input: readonly Card[], compare: (a: Task, b: Task) => number): Card[] | null {
  const old = kept.input;
  const gone = new Set<Card>();
  const added: Card[] = [];
  let [i, j] = [0, 0];
  while (i < old.length || j < input.length) {
    const [was, now] = [old[i], input[j]];
    if (was !== undefined && was === now) {
      i++;
      j++;
    } else if (was !== undefined && !within(input, j, was)) {
      gone.add(was);
      i++;
    } else if (now !== undefined && !within(old, i, now)) {
      added.push(now);
      j++;
    } else return null;
    if (gone.size > FOLLOW_LIMIT || added.length > FOLLOW_LIMIT) return null;
  }
  const sorted = gone.size > 0 ? kept.sorted.filter((c) => !gone.has(c)) : kept.sorted.slice();
  for (const card of added) {
    let [lo, hi] = [0, sorted.length];
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      const order = compare((sorted[mid] as Card).task, card.task);
      if (order === 0) return null;
      if (order < 0) lo = mid + 1;
      else hi = mid;
    }
    sorted.splice(lo, 0, card);
  }
  return sorted;
}

/**
 * Sorts each cell in place, or takes the sorted cell of the board's last
 * build when it holds the same cards in the same order, or follows it when
 * a few cards came or went. Sorts that read more than the cards (column or
 * sprint order) are not `reusable`.
 */
function sortCells(engine: RecordEngine, key: string, cells: Map<string, Card[]>, compare: (a: Task, b: Task) => number, reusable: boolean): void {
  let boards = sortedCells.get(engine);
  if (!boards) sortedCells.set(engine, (boards = new Map()));
  const last = reusable ? boards.get(key) : undefined;
  const next = new Map<string, { input: Card[]; sorted: Card[] }>();
  for (const [cell, list] of cells) {
    const kept = last?.get(cell);
    if (kept && sameCards(kept.input, list)) {
      cells.set(cell, kept.sorted);
      next.set(cell, kept);
      continue;
    }
    const followed = kept ? followSorted(kept, list, compare) : null;
    if (followed) {
      cells.set(cell, followed);
      next.set(cell, { input: list, sorted: followed });
      continue;
    }
    const input = reusable ? [...list] : list;
    list.sort((x, y) => compare(x.task, y.task));
    if (reusable) next.set(cell, { input, sorted: list });
  }
  if (reusable) boards.set(key, next);
  else boards.delete(key);
}

export function dueLaneKey(task: Task, today: string): string {
  if (task.due === null) return "d:none";
  if (task.due < today) return "d:overdue";
  if (task.due === today) return "d:today";
  return task.due < addDays(today, 7) ? "d:week" : "d:later";
}

function laneKeyOf(card: Card, group: BoardGroup, tree: TaskTree, sprints: readonly BoardSprint[], today: string): string {
  const t = card.task;
  switch (group) {
    case "none":
      return "*";
    case "project":
      return `b:${card.boardId}`;
    case "priority":
      return `p:${t.priority >= 1 && t.priority <= 3 ? t.priority : 4}`;
    case "sprint":
      return `s:${t.sprintId !== null && sprints.some((s) => s.id === t.sprintId) ? t.sprintId : ""}`;
    case "parent":
      return tree.parent(t.id) ? `t:${tree.parent(t.id)?.id}` : tree.children(t.id).length > 0 ? `t:${t.id}` : "t:";
    case "due":
      return dueLaneKey(t, today);
    case "repeat":
      return t.repeat !== null && t.repeatPaused ? "r:paused" : t.repeat !== null || t.routineId !== null ? "r:yes" : "r:no";
  }
}

const FIXED_LANES: Partial<Record<BoardGroup, Lane[]>> = {
  priority: [
    { key: "p:1", title: "Priority 1", muted: false },
    { key: "p:2", title: "Priority 2", muted: false },
    { key: "p:3", title: "Priority 3", muted: false },
    { key: "p:4", title: "No priority", muted: true },
  ],
  due: [
    { key: "d:overdue", title: "Overdue", muted: false },
    { key: "d:today", title: "Today", muted: false },
    { key: "d:week", title: "Next 7 days", muted: false },
    { key: "d:later", title: "Later", muted: false },
    { key: "d:none", title: "No date", muted: true },
  ],
  repeat: [
    { key: "r:yes", title: "Recurring", muted: false },
    { key: "r:paused", title: "Paused", muted: true },
    { key: "r:no", title: "Not recurring", muted: true },
  ],
};

export function buildBoard(engine: RecordEngine, boardId: string, options: BoardOptions): BoardModel {
  const { today, filters, prefs } = options;
  // Asked for each of thousands of cards: each board's sprints are read once.
  const sprintsByBoard = new Map<string, readonly BoardSprint[]>();
  const sprintsOf = (board: string): readonly BoardSprint[] => {
    let sprints = sprintsByBoard.get(board);
    if (!sprints) sprintsByBoard.set(board, (sprints = options.sprintsOf?.(board) ?? []));
    return sprints;
  };
  const { tasks, tree } = allCards(engine, today);
  const archived = projectTables(engine).archivedIds;
  const names = boardNames(engine);
  const boards = boardId === ALL ? [...names.keys()] : [boardId];
  const columnsByBoard = new Map(boards.map((b) => [b, columnsOf(engine, b)]));
  const subtaskCards = options.subtaskCards || filters.subtasks === "is";

  // The board of each of thousands of tasks, without a cache look-up apiece.
  const liveProjects = projectTables(engine).liveById;
  const cards: Card[] = [];
  for (const task of tasks) {
    if (!subtaskCards && task.parentId !== null && tree.parent(task.id)) continue;
    const board = task.projectId !== null && liveProjects.has(task.projectId) ? task.projectId : INBOX;
    if (boardId === ALL ? archived.has(task.projectId ?? "") : board !== boardId) continue;
    const columns = columnsByBoard.get(board);
    if (!columns) continue;
    cards.push(cardOf(task, board, columnOf(task, columns)));
  }

  let allColumns: DisplayColumn[];
  if (boardId === ALL) {
    const chosen = filters.boards.length > 0 ? boards.filter((b) => filters.boards.includes(b)) : boards;
    const merged = mergeColumns(chosen.map((b) => ({ boardId: b, columns: columnsByBoard.get(b) ?? [] })));
    allColumns = merged.map((m) => ({ key: m.key, name: m.name, kind: m.kind, merged: m }));
  } else {
    allColumns = (columnsByBoard.get(boardId) ?? []).map((c) => ({ key: c.id, name: c.name, kind: c.kind, column: c }));
  }
  const visible = allColumns.filter((c) => !prefs.hidden.includes(c.key));
  const columns = visible.length > 0 ? visible : allColumns;

  const context: FilterContext = {
    today,
    sprintsOf,
    hasSubtasks: (id) => tree.children(id).length > 0,
    boardNames: names,
  };
  // Boards have a handful of columns and thousands of cards: each column's display key is found once.
  const keyOfColumn = new Map<string, string | undefined>();
  const displayKey = (card: Card): string | undefined => {
    const column = card.column;
    if (!column) return undefined;
    if (boardId !== ALL) return column.id;
    if (!keyOfColumn.has(column.id)) keyOfColumn.set(column.id, allColumns.find((c) => c.merged && mergedColumnOf([c.merged], column))?.key);
    return keyOfColumn.get(column.id);
  };
  const shownKeys = new Set(columns.map((c) => c.key));
  const columnIndex = new Map(allColumns.map((c, i) => [c.key, i]));
  // Only the status sort asks, so the map of thousands of cards waits for it.
  let cardById: Map<string, Card> | undefined;
  const compare = cardComparator(prefs.sort, prefs.reverse, {
    columnIndex: (t) => {
      const card = (cardById ??= new Map(cards.map((c) => [c.task.id, c]))).get(t.id);
      return card ? (columnIndex.get(displayKey(card) ?? "") ?? 0) : 0;
    },
    sprintStart: (t) => sprintsOf(boardOf(engine, t)).find((s) => s.id === t.sprintId)?.start ?? null,
  });

  const filtered = cards.filter((c) => filterCard(c.task, c.boardId, filters, context));
  const slice = prefs.slice === "project" && boardId !== ALL ? "none" : prefs.slice;
  const pick = slice === "none" ? null : (options.slicePick ?? null);
  const sliceKey = (card: Card) => laneKeyOf(card, slice, tree, sprintsOf(card.boardId), today);
  const passing = pick === null ? filtered : filtered.filter((c) => sliceKey(c) === pick);
  const laneMap = new Map<string, Lane>();
  const cells = new Map<string, Card[]>();
  const sprintsSeen: BoardSprint[] = [];
  for (const b of boards) for (const s of sprintsOf(b)) if (!sprintsSeen.some((x) => x.id === s.id)) sprintsSeen.push(s);
  // Each passing card's lane, in the order of `passing`; the map by id waits for a drag or a key.
  const laneKeys: string[] = new Array<string>(passing.length);
  // Lane → column → cell, so thousands of cards don't each build a cell key.
  const cellsOfLane = new Map<string, Map<string, Card[]>>();
  for (let i = 0; i < passing.length; i++) {
    const card = passing[i] as Card;
    const lane = laneKeyOf(card, prefs.group, tree, sprintsOf(card.boardId), today);
    laneKeys[i] = lane;
    const column = displayKey(card);
    if (column === undefined || !shownKeys.has(column)) continue;
    let byColumn = cellsOfLane.get(lane);
    if (!byColumn) cellsOfLane.set(lane, (byColumn = new Map()));
    const list = byColumn.get(column);
    if (list) list.push(card);
    else {
      const cell = [card];
      byColumn.set(column, cell);
      cells.set(cellKey(lane, column), cell);
    }
    if (!laneMap.has(lane)) laneMap.set(lane, { key: lane, title: lane, muted: false });
  }
  sortCells(engine, `${boardId}|${prefs.sort}|${prefs.reverse}`, cells, compare, prefs.sort !== "status" && prefs.sort !== "sprint");

  let slices: SliceEntry[] | null = null;
  if (slice !== "none") {
    const counts = new Map<string, number>();
    for (const c of filtered) counts.set(sliceKey(c), (counts.get(sliceKey(c)) ?? 0) + 1);
    const titled = lanesFor({ ...prefs, group: slice, showEmpty: true }, new Map(), names, tree, sprintsSeen);
    slices = titled
      .map((l) => ({ key: l.key, title: l.title, count: counts.get(l.key) ?? 0 }))
      .filter((e) => e.count > 0 || e.key === pick);
  }

  let rows: Card[] | undefined;
  let laneOf: Map<string, string> | undefined;
  return {
    cards,
    columns,
    allColumns,
    lanes: lanesFor(prefs, laneMap, names, tree, sprintsSeen),
    slices,
    sliceTotal: filtered.length,
    subtasksOf: (id) => tree.children(id),
    parentCardOf: (id) => (subtaskCards ? tree.parent(id) : null),
    get laneOf() {
      laneOf ??= new Map(passing.map((c, i) => [c.task.id, laneKeys[i] as string]));
      return laneOf;
    },
    cells,
    // Only the table reads the rows; the board layout spares itself the sort.
    get rows() {
      rows ??= [...passing].sort((a, b) => compare(a.task, b.task));
      return rows;
    },
    shown: passing.length,
    total: cards.length,
    columnsByBoard,
  };
}

function lanesFor(prefs: ViewPrefs, used: Map<string, Lane>, names: Map<string, string>, tree: TaskTree, sprints: readonly BoardSprint[]): Lane[] {
  const keep = (lanes: Lane[]) => (prefs.showEmpty ? lanes : lanes.filter((l) => used.has(l.key)));
  switch (prefs.group) {
    case "none":
      return [{ key: "*", title: "", muted: false }];
    case "project":
      return keep([...names].map(([id, name]) => ({ key: `b:${id}`, title: name, muted: false })));
    case "sprint":
      return keep([
        ...[...sprints].sort((a, b) => (a.start < b.start ? -1 : 1)).filter((s) => !s.closed || used.has(`s:${s.id}`)).map((s) => ({ key: `s:${s.id}`, title: s.name, muted: s.closed })),
        { key: "s:", title: "Backlog", muted: false },
      ]);
    case "parent": {
      const lanes = [...used.keys()]
        .filter((k) => k !== "t:")
        .map((k) => ({ key: k, title: tree.byId.get(k.slice(2))?.title.trim() || "Untitled", muted: false }));
      return keep([...lanes, { key: "t:", title: "No parent", muted: true }]);
    }
    default:
      return keep(FIXED_LANES[prefs.group] ?? []);
  }
}
