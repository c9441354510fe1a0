// What completing and reopening need of board columns: a board's columns,
// with the virtual defaults of a board that has no column records, and the
// choice of the done or to-do column.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { compareByOrder, keyAfter } from "../../../../lib/orderKeys";

export type ColumnKind = "todo" | "doing" | "done";
const KINDS: readonly ColumnKind[] = ["todo", "doing", "done"];

export interface Column {
  id: string;
  boardId: string;
  name: string;
  kind: ColumnKind;
  order: string;
  virtual: boolean;
  wipLimit: number | null;
}

export interface DefaultColumn {
  name: string;
  kind: ColumnKind;
}

export const BUILT_IN_COLUMNS: readonly DefaultColumn[] = [
  { name: "To do", kind: "todo" },
  { name: "In progress", kind: "doing" },
  { name: "Done", kind: "done" },
];

const isKind = (v: unknown): v is ColumnKind => typeof v === "string" && KINDS.includes(v as ColumnKind);

/** The `default_columns` setting when sound: 1 to 12 entries, each with a name and a kind; one bad entry rejects the list. */
export function parseDefaultColumns(value: unknown): DefaultColumn[] | undefined {
  if (!Array.isArray(value) || value.length < 1 || value.length > 12) return undefined;
  const out: DefaultColumn[] = [];
  for (const entry of value) {
    if (typeof entry !== "object" || entry === null) return undefined;
    const { name, kind } = entry as { name?: unknown; kind?: unknown };
    if (typeof name !== "string" || name.trim() === "" || !isKind(kind)) return undefined;
    out.push({ name: name.trim().slice(0, 60), kind });
  }
  return out;
}

/** The `default_columns` setting, else the built-in three. */
export function readDefaultColumns(value: unknown): DefaultColumn[] {
  return parseDefaultColumns(value) ?? [...BUILT_IN_COLUMNS];
}

/** The virtual default columns of a board: ids "<board>-<kind>", then "-<n>" from the second of a kind. */
export function virtualColumns(boardId: string, defaults: readonly DefaultColumn[]): Column[] {
  const seen = new Map<ColumnKind, number>();
  let order = "";
  return defaults.map((d) => {
    const n = (seen.get(d.kind) ?? 0) + 1;
    seen.set(d.kind, n);
    order = keyAfter(order);
    return {
      id: n === 1 ? `${boardId}-${d.kind}` : `${boardId}-${d.kind}-${n}`,
      boardId,
      name: d.name,
      kind: d.kind,
      order,
      virtual: true,
      wipLimit: null,
    };
  });
}

/** A board's columns by order key, then id. */
export function boardColumns(engine: RecordEngine, boardId: string): Column[] {
  const defaults = readDefaultColumns(engine.get("setting", "boards")?.fields.default_columns);
  const virtual = virtualColumns(boardId, defaults);
  const virtualById = new Map(virtual.map((c) => [c.id, c]));
  const stored: Column[] = [];
  for (const record of engine.all("column")) {
    const f = record.fields;
    if (!isLive(record) || f.board_id !== boardId) continue;
    const fallback = virtualById.get(record.id);
    const name = typeof f.name === "string" ? f.name : typeof f.default_name === "string" ? f.default_name : fallback?.name;
    const kind = isKind(f.kind) ? f.kind : isKind(f.default_kind) ? f.default_kind : (fallback?.kind ?? "todo");
    const order = typeof f.order === "string" ? f.order : typeof f.default_order === "string" ? f.default_order : (fallback?.order ?? "");
    const wip = f.wip_limit;
    stored.push({
      id: record.id,
      boardId,
      name: name ?? "Untitled",
      kind,
      order,
      virtual: false,
      wipLimit: typeof wip === "number" && Number.isInteger(wip) && wip > 0 ? wip : null,
    });
  }
  return stored.length > 0 ? stored.sort(compareByOrder) : virtual;
}

/**
 * For `done`: the first done column, else the last column. For another kind:
 * the first of that kind, else the first of the other open kind, else the first.
 */
export function columnFor(columns: readonly Column[], kind: ColumnKind): Column | undefined {
  if (kind === "done") return columns.find((c) => c.kind === "done") ?? columns[columns.length - 1];
  const other: ColumnKind = kind === "todo" ? "doing" : "todo";
  return columns.find((c) => c.kind === kind) ?? columns.find((c) => c.kind === other) ?? columns[0];
}

export const KIND_LABELS: Record<ColumnKind, { label: string; description: string }> = {
  todo: { label: "To do", description: "Not started yet." },
  doing: { label: "In progress", description: "Being worked on. Moving a ticket here doesn’t complete it." },
  done: { label: "Done", description: "Tickets moved here are completed." },
};

export const COLUMN_KINDS = KINDS;
export const isColumnKind = isKind;

/**
 * The column a task shows in: the one its `status` names when that exists
 * and agrees with the done flag, else the column for its state.
 */
export function columnOf(task: { status: string | null; done: boolean }, columns: readonly Column[]): Column | undefined {
  const named = task.status === null ? undefined : columns.find((c) => c.id === task.status);
  if (named && (named.kind === "done") === task.done) return named;
  return columnFor(columns, task.done ? "done" : "todo");
}

/** True when the column has a limit and the count exceeds it. */
export function overWipLimit(column: Pick<Column, "wipLimit">, count: number): boolean {
  return column.wipLimit !== null && count > column.wipLimit;
}
