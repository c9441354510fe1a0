// What dropping a card does: a new place among its neighbours, the lane's
// fields, the column move (completing or reopening it), and on All boards
// with lanes by project, a move to another board with its subtree.
import type { RecordEngine } from "../../../core/data/engine";
import {
  INBOX,
  boardColumns,
  boardOf,
  changeTask,
  columnFor,
  columnOf,
  engineToday,
  liveTaskTree,
  moveTaskToProject,
  moveToColumn,
  resolveTask,
  type Column,
  type Task,
} from "../../tasks";
import { cardOrderBetween } from "./columnEdits";
import { dropColumn, mergeKey, type MergedColumn } from "./mergeColumns";

/** The fields a lane adds to a card dropped into it. */
export function laneFields(laneKey: string, today: string): Record<string, unknown> {
  const [kind, value] = [laneKey.slice(0, 2), laneKey.slice(2)];
  switch (kind) {
    case "p:":
      return { priority: Number(value) || 4 };
    case "s:":
      return { sprint_id: value === "" ? null : value };
    case "d:":
      if (value === "today") return { due: today };
      if (value === "none") return { due: null, due_time: null, duration: null, tz: null };
      return {};
    case "r:":
      if (value === "no") return { repeat: null, repeat_paused: null };
      if (value === "paused") return { repeat_paused: true };
      if (value === "yes") return { repeat_paused: null };
      return {};
    default:
      return {};
  }
}

export interface Drop {
  task: Task;
  /** The column the card lands in: a board column, or a merged one on All boards. */
  target: { column?: Column; merged?: MergedColumn };
  fromLane: string;
  toLane: string;
  /** The cards above and below the drop position, the dropped one left out. */
  before: Task | null;
  after: Task | null;
}

/** The column of the same name and kind on another board, else the same kind. */
export function matchingColumn(columns: readonly Column[], like: Pick<Column, "name" | "kind">): Column | undefined {
  return columns.find((c) => mergeKey(c) === mergeKey(like)) ?? columnFor(columns, like.kind);
}

/** Writes a drop (without its toast). */
export async function applyDrop(engine: RecordEngine, drop: Drop): Promise<void> {
  const task = resolveTask(engine, drop.task.id) ?? drop.task;
  const board = boardOf(engine, task);
  const columns = boardColumns(engine, board);
  const current = columnOf(task, columns);
  const extra: Record<string, unknown> = { board_order: cardOrderBetween(drop.before, drop.after) };
  const laneChanged = drop.fromLane !== drop.toLane;

  if (laneChanged && drop.toLane.startsWith("b:") && drop.toLane.slice(2) !== board) {
    const targetBoard = drop.toLane.slice(2);
    const targetColumns = boardColumns(engine, targetBoard);
    const like = drop.target.column ?? drop.target.merged ?? current;
    const column = (drop.target.merged ? dropColumn(drop.target.merged, targetColumns, undefined) : undefined) ?? (like ? matchingColumn(targetColumns, like) : undefined);
    const projectId = targetBoard === INBOX ? null : targetBoard;
    await moveTaskToProject(engine, task, projectId);
    const moved = resolveTask(engine, task.id) ?? task;
    if (column) await moveToColumn(engine, moved, column, { ...extra, project_id: projectId });
    return;
  }

  if (laneChanged) {
    const fields = laneFields(drop.toLane, engineToday(engine));
    Object.assign(extra, fields);
    if ("sprint_id" in fields) {
      // Open subtasks that shared the old sprint follow it.
      const writes = liveTaskTree(engine)
        .descendants(task.id)
        .filter((d) => !d.done && d.sprintId === task.sprintId)
        .map((d) => ({ type: "task", id: d.id, fields: { sprint_id: fields.sprint_id } }));
      if (writes.length > 0) await engine.setMany(writes);
    }
  }
  const column = drop.target.merged ? dropColumn(drop.target.merged, columns, current) : drop.target.column;
  if (column) await moveToColumn(engine, task, column, extra);
}

/** A drop as one undoable change with its toast. */
export function dropCard(engine: RecordEngine, drop: Drop): Promise<void> {
  return changeTask(engine, drop.task, (view) => applyDrop(view, drop));
}
