// The tickets of a sprint: live tasks (routine occurrences as the board
// lists them) whose `sprint_id` names it.
import type { RecordEngine } from "../../../../core/data/engine";
import { INBOX, boardOf, boardTasks, cached, engineToday, liveTasks, projectTables, versionsOf, type Task } from "../../../tasks";
import { isOpen, liveSprints, type Sprint } from "./record";
import { sprintDates } from "./texts";

function sprintTasks(engine: RecordEngine, today: string): Map<string, Task[]> {
  return cached(engine, `sprintTasks:${today}`, versionsOf(engine, "task", "routine", "project", "setting"), () => {
    const bySprint = new Map<string, Task[]>();
    for (const t of boardTasks(engine, liveTasks(engine), today)) {
      if (t.sprintId === null || t.skipped) continue;
      const list = bySprint.get(t.sprintId);
      if (list) list.push(t);
      else bySprint.set(t.sprintId, [t]);
    }
    return bySprint;
  });
}

/**
 * A sprint's tickets: a board sprint's only on its board, or on the given
 * board. While the sprint is open, tickets of archived projects are left
 * out unless their board is the one asked for.
 */
export function tasksOfSprint(engine: RecordEngine, sprint: Sprint, today: string, board?: string): Task[] {
  const archived = projectTables(engine).archivedIds;
  const only = sprint.shared ? board : sprint.boardId;
  return (sprintTasks(engine, today).get(sprint.id) ?? []).filter((t) => {
    const b = boardOf(engine, t);
    if (only !== undefined && only !== "all" && b !== only) return false;
    if (isOpen(sprint) && t.projectId !== null && archived.has(t.projectId) && board !== t.projectId) return false;
    return true;
  });
}

/** The project id a ticket counts for: null for the Inbox. */
export function projectOfTicket(engine: RecordEngine, task: Task): string | null {
  const b = boardOf(engine, task);
  return b === INBOX ? null : b;
}

/** The open sprints a task can join from its detail: the shared ones and its board's own, with their dates. */
export function sprintChoices(engine: RecordEngine, task: Task): { id: string; label: string }[] {
  const board = boardOf(engine, task);
  const today = engineToday(engine);
  return liveSprints(engine)
    .filter((s) => isOpen(s) && s.mergedInto === null && (s.shared || s.boardId === board))
    .map((s) => ({ id: s.id, label: `${s.name} (${sprintDates(s.start, s.end, today)})` }));
}
