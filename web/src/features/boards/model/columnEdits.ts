// Changing a board's columns. Every edit first writes the board's virtual
// default columns as records, so a later change of the default columns
// leaves a board the user has already shaped as it is.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../core/data/record";
import { keyBetween } from "../../../lib/orderKeys";
import {
  INBOX,
  activeProjects,
  boardColumns,
  boardOf,
  columnOf,
  liveTasks,
  moveToColumn,
  projectTables,
  readDefaultColumns,
  virtualColumns,
  type Column,
  type ColumnKind,
  type DefaultColumn,
  type Task,
} from "../../tasks";

const COLUMN = "column";

/** Writes every virtual column of the board as a record and returns the columns. */
export async function materializeColumns(engine: RecordEngine, boardId: string): Promise<Column[]> {
  const columns = boardColumns(engine, boardId);
  const writes: RecordWrite[] = [];
  for (const c of columns) {
    if (!c.virtual) continue;
    const fields: Record<string, unknown> = { board_id: boardId, default_name: c.name, default_kind: c.kind, default_order: c.order };
    // A deleted record under the same id comes back looking like the default
    // it stands for, not like the column it was before it was deleted.
    if (engine.get(COLUMN, c.id)) Object.assign(fields, { deleted_at: null, name: null, kind: null, order: null, wip_limit: null });
    else fields.created_at = engine.now();
    writes.push({ type: COLUMN, id: c.id, fields });
  }
  if (writes.length > 0) await engine.setMany(writes);
  return boardColumns(engine, boardId);
}

/** Creates a column after `after` (null: first; an unknown id: last). Resolves with its id. */
export async function addColumn(engine: RecordEngine, boardId: string, name: string, kind: ColumnKind, after: string | null): Promise<string> {
  const columns = await materializeColumns(engine, boardId);
  let index = after === null ? 0 : columns.findIndex((c) => c.id === after) + 1;
  if (after !== null && index === 0) index = columns.length;
  const order = keyBetween(columns[index - 1]?.order ?? null, columns[index]?.order ?? null);
  return engine.create(COLUMN, { board_id: boardId, name, kind, order });
}

export interface ColumnPatch {
  name?: string;
  kind?: ColumnKind;
  wipLimit?: number | null;
}

/** The tasks of a board that show in the column (stored, live, not skipped). */
export function tasksInColumn(engine: RecordEngine, column: Column, columns: readonly Column[]): Task[] {
  return liveTasks(engine).filter((t) => !t.skipped && boardOf(engine, t) === column.boardId && columnOf(t, columns)?.id === column.id);
}

/**
 * Writes the patch. A kind change across done and not done moves every task
 * shown in the column into it again, completing or reopening it. Resolves
 * with the number of tasks moved.
 */
export async function updateColumn(engine: RecordEngine, column: Column, patch: ColumnPatch): Promise<number> {
  const before = await materializeColumns(engine, column.boardId);
  const current = before.find((c) => c.id === column.id) ?? column;
  const fields: Record<string, unknown> = { board_id: column.boardId };
  if (patch.name !== undefined) fields.name = patch.name;
  if (patch.kind !== undefined) fields.kind = patch.kind;
  if (patch.wipLimit !== undefined) fields.wip_limit = patch.wipLimit;
  const shown = tasksInColumn(engine, current, before);
  await engine.set(COLUMN, column.id, fields);
  if (patch.kind === undefined || (patch.kind === "done") === (current.kind === "done")) return 0;
  const updated = boardColumns(engine, column.boardId).find((c) => c.id === column.id);
  if (!updated) return 0;
  for (const task of shown) await moveToColumn(engine, task, updated);
  return shown.length;
}

/** Places the column at `index` among the board's other columns. */
export async function moveColumn(engine: RecordEngine, column: Column, index: number): Promise<void> {
  const columns = await materializeColumns(engine, column.boardId);
  const others = columns.filter((c) => c.id !== column.id);
  const at = Math.max(0, Math.min(index, others.length));
  const order = keyBetween(others[at - 1]?.order ?? null, others[at]?.order ?? null);
  await engine.set(COLUMN, column.id, { board_id: column.boardId, order });
}

export async function deleteColumn(engine: RecordEngine, column: Column): Promise<void> {
  await materializeColumns(engine, column.boardId);
  await engine.set(COLUMN, column.id, { deleted_at: engine.now() });
}

/** An order key between two cards, by their board order, else their list order. */
export function cardOrderBetween(
  before: Pick<Task, "boardOrder" | "order"> | null | undefined,
  after: Pick<Task, "boardOrder" | "order"> | null | undefined,
): string {
  const key = (t: Pick<Task, "boardOrder" | "order"> | null | undefined) => (t ? (t.boardOrder ?? t.order) : null);
  return keyBetween(key(before), key(after));
}

/** The Inbox and every live project that is not archived. */
export function boardIds(engine: RecordEngine): string[] {
  return [INBOX, ...activeProjects(engine).map((p) => p.id)];
}

function hasLiveColumns(engine: RecordEngine, boardId: string): boolean {
  return engine.all(COLUMN).some((r) => isLive(r) && r.fields.board_id === boardId);
}

/**
 * Saves new default columns; boards still on the old defaults keep them as
 * records. Every live board counts, archived ones too: their tasks' status
 * ids name the old defaults.
 */
export async function setDefaultColumns(engine: RecordEngine, list: readonly DefaultColumn[]): Promise<void> {
  for (const id of [INBOX, ...projectTables(engine).live.map((p) => p.id)]) if (!hasLiveColumns(engine, id)) await materializeColumns(engine, id);
  await engine.set("setting", "boards", { default_columns: list.map((d) => ({ name: d.name, kind: d.kind })) });
}

const nameKey = (name: string) => name.trim().toLocaleLowerCase();

/** The default columns whose name no column of the board has. */
export function missingDefaultColumns(columns: readonly Column[], list: readonly DefaultColumn[]): DefaultColumn[] {
  const names = new Set(columns.map((c) => nameKey(c.name)));
  return list.filter((d) => !names.has(nameKey(d.name)));
}

export function columnSlug(name: string): string {
  const slug = name
    .trim()
    .toLocaleLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, "-")
    .replace(/^-+|-+$/g, "");
  return slug === "" ? "column" : slug;
}

/**
 * Adds the template's columns each board lacks, next to their template
 * neighbours. Resolves with the number of columns added.
 */
export async function addMissingColumns(engine: RecordEngine, list: readonly DefaultColumn[], boards: readonly string[]): Promise<number> {
  let added = 0;
  for (const boardId of boards) {
    if (missingDefaultColumns(boardColumns(engine, boardId), list).length === 0) continue;
    const columns: { name: string; order: string }[] = (await materializeColumns(engine, boardId)).map((c) => ({ name: c.name, order: c.order }));
    const writes: RecordWrite[] = [];
    const taken = new Set<string>();
    for (let i = 0; i < list.length; i++) {
      const wanted = list[i] as DefaultColumn;
      const has = (d: DefaultColumn | undefined) => (d ? columns.findIndex((c) => nameKey(c.name) === nameKey(d.name)) : -1);
      if (has(wanted) >= 0) continue;
      let index = columns.length;
      let placed = false;
      for (let j = i - 1; j >= 0 && !placed; j--) {
        const at = has(list[j]);
        if (at >= 0) [index, placed] = [at + 1, true];
      }
      for (let j = i + 1; j < list.length && !placed; j++) {
        const at = has(list[j]);
        if (at >= 0) [index, placed] = [at, true];
      }
      const order = keyBetween(columns[index - 1]?.order ?? null, columns[index]?.order ?? null);
      columns.splice(index, 0, { name: wanted.name, order });
      const id = freeColumnId(engine, `${boardId}-c-${columnSlug(wanted.name)}`, taken);
      taken.add(id);
      const fields: Record<string, unknown> = { board_id: boardId, name: wanted.name, kind: wanted.kind, order, deleted_at: null };
      if (!engine.get(COLUMN, id)) fields.created_at = engine.now();
      writes.push({ type: COLUMN, id, fields });
    }
    await engine.setMany(writes);
    added += writes.length;
  }
  return added;
}

/** The id, or the id with "-2", "-3", … when a live column already has it. */
function freeColumnId(engine: RecordEngine, id: string, taken: ReadonlySet<string>): string {
  const used = (candidate: string) => {
    const record = engine.get(COLUMN, candidate);
    return taken.has(candidate) || (record !== undefined && isLive(record));
  };
  if (!used(id)) return id;
  for (let n = 2; ; n++) if (!used(`${id}-${n}`)) return `${id}-${n}`;
}

export { readDefaultColumns, virtualColumns };
