// What a board snapshot shows: a board's columns with their counts, or the
// cards of one kind of column. The cards are the board's own (routine
// occurrences as the board shows them), in board order.
import type { RecordEngine } from "../../../core/data/engine";
import {
  INBOX,
  KIND_LABELS,
  activeProjects,
  boardColumns,
  boardOf,
  boardTasks,
  columnOf,
  liveTasks,
  projectTables,
  type ColumnKind,
  type Task,
} from "../../tasks";

export const ALL_BOARDS = "all";
export const CARD_LIMIT = 30;

export interface BoardWidgetConfig {
  boardId: string;
  show: "counts" | "column";
  columnKind: ColumnKind;
}

export function readBoardConfig(config: Record<string, unknown>): BoardWidgetConfig {
  return {
    boardId: typeof config.board_id === "string" && config.board_id !== "" ? config.board_id : INBOX,
    show: config.show === "column" ? "column" : "counts",
    columnKind: config.column_kind === "todo" || config.column_kind === "done" ? config.column_kind : "doing",
  };
}

export interface SnapshotColumn {
  key: string;
  name: string;
  kind: ColumnKind;
  cards: Task[];
}

export interface BoardSnapshot {
  title: string;
  link: string;
  /** The board's project was deleted. */
  gone: boolean;
  columns: SnapshotColumn[];
  /** For `column`: the cards of the chosen kind (at most 30), the rest counted, and the title's column name. */
  cards: Task[];
  more: number;
  columnName: string;
}

const text = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const boardOrder = (a: Task, b: Task) => text(a.boardOrder ?? a.order, b.boardOrder ?? b.order) || text(a.id, b.id);

/** The boards a snapshot can show: All boards, the Inbox, then the active projects. */
export function boardChoices(engine: RecordEngine): { id: string; name: string }[] {
  return [{ id: ALL_BOARDS, name: "All boards" }, { id: INBOX, name: "Inbox" }, ...activeProjects(engine).map((p) => ({ id: p.id, name: p.name }))];
}

export function boardSnapshot(engine: RecordEngine, config: Record<string, unknown>, today: string): BoardSnapshot {
  const c = readBoardConfig(config);
  const projects = projectTables(engine).liveById;
  const gone = c.boardId !== ALL_BOARDS && c.boardId !== INBOX && !projects.has(c.boardId);
  const title = c.boardId === ALL_BOARDS ? "All boards" : c.boardId === INBOX ? "Inbox" : (projects.get(c.boardId)?.name ?? "Board");
  const link = `/board/${encodeURIComponent(c.boardId)}`;
  const empty = { title, link, gone, columns: [], cards: [], more: 0, columnName: KIND_LABELS[c.columnKind].label };
  if (gone) return empty;
  // Cards are the top-level tasks; subtasks show inside their parent's card.
  // All boards leaves archived projects out, as the board page does.
  const archived = projectTables(engine).archivedIds;
  const tasks = boardTasks(engine, liveTasks(engine), today)
    .filter((t) => !t.skipped && t.parentId === null && (c.boardId === ALL_BOARDS ? !archived.has(t.projectId ?? "") : boardOf(engine, t) === c.boardId))
    .sort(boardOrder);
  const columnsOf = new Map<string, ReturnType<typeof boardColumns>>();
  const columnsFor = (board: string) => {
    let list = columnsOf.get(board);
    if (!list) columnsOf.set(board, (list = boardColumns(engine, board)));
    return list;
  };
  let columns: SnapshotColumn[];
  if (c.boardId === ALL_BOARDS) {
    columns = (["todo", "doing", "done"] as const).map((kind) => ({ key: kind, name: KIND_LABELS[kind].label, kind, cards: [] }));
    for (const t of tasks) {
      const kind = columnOf(t, columnsFor(boardOf(engine, t)))?.kind ?? (t.done ? "done" : "todo");
      columns.find((col) => col.kind === kind)!.cards.push(t);
    }
  } else {
    const own = columnsFor(c.boardId);
    columns = own.map((col) => ({ key: col.id, name: col.name, kind: col.kind, cards: [] }));
    for (const t of tasks) {
      const col = columnOf(t, own);
      if (col) columns.find((x) => x.key === col.id)!.cards.push(t);
    }
  }
  const ofKind = columns.filter((col) => col.kind === c.columnKind);
  const cards = ofKind.flatMap((col) => col.cards);
  return {
    ...empty,
    columns,
    cards: cards.slice(0, CARD_LIMIT),
    more: Math.max(0, cards.length - CARD_LIMIT),
    columnName: ofKind.length === 1 ? ofKind[0]!.name : KIND_LABELS[c.columnKind].label,
  };
}
