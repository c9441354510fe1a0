// Adding a ticket in a cell: the text is read by quick add with the cell's
// board as the project; the lane's priority applies unless one was typed,
// the lane's sprint (or the one picked in the sprint bar) when the ticket
// stays on this board or the sprint is shared, and the ticket lands in this
// column, or one of the same kind on the board it goes to.
import type { RecordEngine } from "../../../core/data/engine";
import { activeProjects, boardColumns, boardOf, columnFor, createTask, engineToday, isSharedSprint, liveTask, parseAddBox, type Column } from "../../tasks";
import { dropColumn, type MergedColumn } from "./mergeColumns";

const clock = (ms: number) => {
  const d = new Date(ms);
  return `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
};

export interface AddCell {
  boardId: string;
  /** The cell's column: a board column, or a merged one on All boards. */
  target: { column?: Column | undefined; merged?: MergedColumn | undefined };
  laneKey: string;
  /** The sprint the sprint bar's pick resolves to, or null. */
  pickedSprint?: string | null;
}

/** The sprint a new ticket asks for: the lane's when lanes are by sprint ("s:" alone is the backlog), else the pick. */
export function cellSprint(laneKey: string, pickedSprint: string | null): string | null {
  if (laneKey.startsWith("s:")) return laneKey.slice(2) === "" ? null : laneKey.slice(2);
  return pickedSprint;
}

/** Resolves with the new task's id, or null when the text holds no title. */
export async function addCardInCell(engine: RecordEngine, text: string, cell: AddCell): Promise<string | null> {
  const { boardId, target, laneKey } = cell;
  const defaults = boardId === "all" ? {} : { projectId: boardId === "inbox" ? null : boardId };
  const { input, parsed } = parseAddBox(text, activeProjects(engine), engineToday(engine), defaults, clock(engine.now()));
  if (!input) return null;
  if (parsed.priority === null && laneKey.startsWith("p:")) input.priority = Number(laneKey.slice(2)) || 4;
  const id = await createTask(engine, input);
  const task = liveTask(engine, id);
  if (!task) return id;
  const landed = boardOf(engine, task);
  const stays = boardId === "all" || landed === boardId;
  const columns = boardColumns(engine, landed);
  const status = target.merged ? dropColumn(target.merged, columns, undefined) : target.column && (target.column.boardId === landed ? target.column : columnFor(columns, target.column.kind));
  const fields: Record<string, unknown> = {};
  if (status && status.kind !== "done") fields.status = status.id;
  const sprint = cellSprint(laneKey, cell.pickedSprint ?? null);
  if (sprint !== null && (stays || isSharedSprint(engine, sprint))) fields.sprint_id = sprint;
  if (Object.keys(fields).length > 0) await engine.set("task", id, fields);
  return id;
}
