// Adding a ticket in a cell: the text is read by quick add with the cell's
// board as the project; the lane's priority applies unless one was typed,
// and the ticket lands in this column, or one of the same kind on the board
// it goes to.
import type { RecordEngine } from "../../../core/data/engine";
import { activeProjects, boardColumns, boardOf, columnFor, createTask, engineToday, liveTask, parseAddBox, type Column } from "../../tasks";

const clock = (ms: number) => {
  const d = new Date(ms);
  return `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
};

/** Resolves with the new task's id, or null when the text holds no title. */
export async function addCardInCell(engine: RecordEngine, text: string, boardId: string, column: Column, laneKey: string): Promise<string | null> {
  const defaults = boardId === "all" ? {} : { projectId: boardId === "inbox" ? null : boardId };
  const { input, parsed } = parseAddBox(text, activeProjects(engine), engineToday(engine), defaults, clock(engine.now()));
  if (!input) return null;
  if (parsed.priority === null && laneKey.startsWith("p:")) input.priority = Number(laneKey.slice(2)) || 4;
  const id = await createTask(engine, input);
  const task = liveTask(engine, id);
  if (!task) return id;
  const landed = boardOf(engine, task);
  const status = landed === column.boardId ? column : columnFor(boardColumns(engine, landed), column.kind);
  if (status && status.kind !== "done") await engine.set("task", id, { status: status.id });
  return id;
}
