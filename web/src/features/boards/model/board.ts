// What a board shows: its cards (tasks and routine occurrences), the
// displayed columns, and the cells of lane × column with their sorted cards.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import { addDays } from "../../../lib/dates/calendar";
import { compareByOrder } from "../../../lib/orderKeys";
import { lowerBound } from "../../../lib/sortedIndex";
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
  const byTask = (a: Card, b: Card) => compare(a.task, b.task);
  for (const card of added) {
    const at = lowerBound(sorted, card, byTask);
    // A tie leaves the order to the full sort.
    if (at < sorted.length && byTask(sorted[at] as Card, card) === 0) return null;
    sorted.splice(at, 0, card);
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

/**
 * What the board's latest build keeps so the next one can follow a few
 * written tasks instead of reading every card again: the cards in task
 * order, those that pass with their lanes, and the sorted cells.
 */
interface Built {
  /** Everything but the tasks that the build read. */
  signature: string;
  /** The engine's `recordsVersion` the build read. */
  version: number;
  /** No card is a routine's: their occurrences stand after the other tasks, out of order. */
  plain: boolean;
  /** Followable: no slices and lanes that a card's own fields decide. */
  followable: boolean;
  tree: TaskTree;
  cards: Card[];
  passing: Card[];
  laneKeys: string[];
  cells: Map<string, Card[]>;
  /** Lane → cards in shown columns. */
  laneCounts: Map<string, number>;
  columns: DisplayColumn[];
  allColumns: DisplayColumn[];
  columnsByBoard: Map<string, Column[]>;
  lanes: Lane[];
  slices: SliceEntry[] | null;
  sliceTotal: number;
  subtaskCards: boolean;
  /** The card's board, or null when the board doesn't show it. */
  placeOf: (task: Task) => string | null;
  displayKey: (card: Card) => string | undefined;
  shownKeys: ReadonlySet<string>;
  compare: (a: Task, b: Task) => number;
  laneOfCard: (card: Card, tree: TaskTree) => string;
  passes: (card: Card, tree: TaskTree) => boolean;
  lanesOf: (used: ReadonlyMap<string, unknown>, tree: TaskTree) => Lane[];
}

const lastBuilds = new WeakMap<RecordEngine, Map<string, Built>>();

/** Written tasks beyond this many are read with all the others. */
const FOLLOW_TASKS = 8;

function signatureOf(boards: readonly string[], options: BoardOptions): string {
  const { today, filters, prefs, subtaskCards, slicePick = null } = options;
  return JSON.stringify([today, filters, prefs, subtaskCards, slicePick, boards, boards.map((b) => options.sprintsOf?.(b) ?? [])]);
}

/** Where `card` goes in `list`, kept in `order`. */
const placeIn = (list: readonly Card[], card: Card, order: (a: Task, b: Task) => number): number => lowerBound(list, card, (a, b) => order(a.task, b.task));

const byOrder = (a: Task, b: Task) => compareByOrder(a, b);

/**
 * The last build with the cards of the written tasks replaced, when only a
 * few plain tasks were written (no subtask, parent or routine, before or
 * after) and nothing else the board reads changed; else null. A drop writes
 * one task, and reading the other thousands of cards again for it was a
 * large part of the drop. The cards it didn't touch are the same objects,
 * so their memoised views don't draw again.
 */
function followBuild(engine: RecordEngine, last: Built, signature: string): Built | null {
  if (!last.followable || !last.plain || last.signature !== signature) return null;
  const changes = engine.changedSince(last.version);
  if (changes === null) return null;
  const ids = new Set<string>();
  for (const c of changes) {
    if (c.type !== "task") return null;
    ids.add(c.id);
  }
  if (ids.size > FOLLOW_TASKS) return null;
  const tree = liveTaskTree(engine);
  const plainTask = (task: Task | undefined, t: TaskTree): task is Task =>
    task !== undefined && task.parentId === null && task.routineId === null && !task.skipped && t.children(task.id).length === 0;
  const written: { before: Task; after: Task }[] = [];
  for (const id of ids) {
    const [before, after] = [last.tree.byId.get(id), tree.byId.get(id)];
    if (!plainTask(before, last.tree) || !plainTask(after, tree)) return null;
    written.push({ before, after });
  }

  const cards = last.cards.slice();
  const passing = last.passing.slice();
  const laneKeys = last.laneKeys.slice();
  const cells = new Map(last.cells);
  const laneCounts = new Map(last.laneCounts);
  const copied = new Set<string>();
  // A cell of the last build is copied before its first change.
  const cellOf = (key: string): Card[] => {
    const list = cells.get(key);
    if (list && copied.has(key)) return list;
    const own = list ? list.slice() : [];
    copied.add(key);
    cells.set(key, own);
    return own;
  };
  const cellAt = (card: Card, lane: string): string | null => {
    const column = last.displayKey(card);
    return column !== undefined && last.shownKeys.has(column) ? cellKey(lane, column) : null;
  };
  for (const { before, after } of written) {
    const at = cards.findIndex((c) => c.task.id === before.id);
    if (at >= 0) {
      const old = cards[at] as Card;
      cards.splice(at, 1);
      const shownAt = passing.indexOf(old);
      if (shownAt >= 0) {
        const lane = laneKeys[shownAt] as string;
        passing.splice(shownAt, 1);
        laneKeys.splice(shownAt, 1);
        const key = cellAt(old, lane);
        if (key !== null) {
          const list = cellOf(key);
          list.splice(list.indexOf(old), 1);
          if (list.length === 0) cells.delete(key);
          laneCounts.set(lane, (laneCounts.get(lane) ?? 0) - 1);
        }
      }
    }
    const board = last.placeOf(after);
    if (board === null) continue;
    const card = cardOf(after, board, columnOf(after, last.columnsByBoard.get(board) ?? []));
    cards.splice(placeIn(cards, card, byOrder), 0, card);
    if (!last.passes(card, tree)) continue;
    const lane = last.laneOfCard(card, tree);
    const shownAt = placeIn(passing, card, byOrder);
    passing.splice(shownAt, 0, card);
    laneKeys.splice(shownAt, 0, lane);
    const key = cellAt(card, lane);
    if (key === null) continue;
    const list = cellOf(key);
    list.splice(placeIn(list, card, last.compare), 0, card);
    laneCounts.set(lane, (laneCounts.get(lane) ?? 0) + 1);
  }
  const used = new Map([...laneCounts].filter(([, n]) => n > 0));
  return {
    ...last,
    version: engine.recordsVersion,
    tree,
    cards,
    passing,
    laneKeys,
    cells,
    laneCounts: used,
    lanes: last.lanesOf(used, tree),
    sliceTotal: passing.length,
  };
}

function modelOf(built: Built): BoardModel {
  const { tree, passing, laneKeys, subtaskCards, compare } = built;
  let rows: Card[] | undefined;
  let laneOf: Map<string, string> | undefined;
  return {
    cards: built.cards,
    columns: built.columns,
    allColumns: built.allColumns,
    lanes: built.lanes,
    slices: built.slices,
    sliceTotal: built.sliceTotal,
    subtasksOf: (id) => tree.children(id),
    parentCardOf: (id) => (subtaskCards ? tree.parent(id) : null),
    // The map by id waits for a drag or a key.
    get laneOf() {
      laneOf ??= new Map(passing.map((c, i) => [c.task.id, laneKeys[i] as string]));
      return laneOf;
    },
    cells: built.cells,
    // Only the table reads the rows; the board layout spares itself the sort.
    get rows() {
      rows ??= [...passing].sort((a, b) => compare(a.task, b.task));
      return rows;
    },
    shown: passing.length,
    total: built.cards.length,
    columnsByBoard: built.columnsByBoard,
  };
}

export function buildBoard(engine: RecordEngine, boardId: string, options: BoardOptions): BoardModel {
  const base = plainEngine(engine);
  let builds = lastBuilds.get(base);
  if (!builds) lastBuilds.set(base, (builds = new Map()));
  const names = boardNames(engine);
  const boards = boardId === ALL ? [...names.keys()] : [boardId];
  const signature = signatureOf(boards, options);
  const last = builds.get(boardId);
  const built = (last && followBuild(base, last, signature)) ?? buildAfresh(engine, boardId, options, names, boards, signature);
  builds.set(boardId, built);
  return modelOf(built);
}

function buildAfresh(engine: RecordEngine, boardId: string, options: BoardOptions, names: Map<string, string>, boards: string[], signature: string): Built {
  const version = plainEngine(engine).recordsVersion;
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
  const columnsByBoard = new Map(boards.map((b) => [b, columnsOf(engine, b)]));
  const subtaskCards = options.subtaskCards || filters.subtasks === "is";

  // The board of each of thousands of tasks, without a cache look-up apiece.
  const liveProjects = projectTables(engine).liveById;
  const placeOf = (task: Task): string | null => {
    const board = task.projectId !== null && liveProjects.has(task.projectId) ? task.projectId : INBOX;
    if (boardId === ALL ? archived.has(task.projectId ?? "") : board !== boardId) return null;
    return columnsByBoard.has(board) ? board : null;
  };
  const cards: Card[] = [];
  let plain = true;
  for (const task of tasks) {
    if (!subtaskCards && task.parentId !== null && tree.parent(task.id)) continue;
    const board = placeOf(task);
    if (board === null) continue;
    if (task.routineId !== null) plain = false;
    cards.push(cardOf(task, board, columnOf(task, columnsByBoard.get(board) as Column[])));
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

  const contextOf = (t: TaskTree): FilterContext => ({
    today,
    sprintsOf,
    hasSubtasks: (id) => t.children(id).length > 0,
    boardNames: names,
  });
  const context = contextOf(tree);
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
  const laneCounts = new Map<string, number>();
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
    laneCounts.set(lane, (laneCounts.get(lane) ?? 0) + 1);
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

  return {
    signature,
    version,
    plain,
    // Parent lanes read the tree, sprint and status sorts more than the card.
    followable: slice === "none" && prefs.group !== "parent" && prefs.sort !== "status" && prefs.sort !== "sprint",
    tree,
    cards,
    passing,
    laneKeys,
    cells,
    laneCounts,
    columns,
    allColumns,
    columnsByBoard,
    lanes: lanesFor(prefs, laneMap, names, tree, sprintsSeen),
    slices,
    sliceTotal: filtered.length,
    subtaskCards,
    placeOf,
    displayKey,
    shownKeys,
    compare,
    laneOfCard: (card, t) => laneKeyOf(card, prefs.group, t, sprintsOf(card.boardId), today),
    passes: (card, t) => filterCard(card.task, card.boardId, filters, contextOf(t)),
    lanesOf: (used, t) => lanesFor(prefs, used, names, t, sprintsSeen),
  };
}

function lanesFor(prefs: ViewPrefs, used: ReadonlyMap<string, unknown>, names: Map<string, string>, tree: TaskTree, sprints: readonly BoardSprint[]): Lane[] {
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
