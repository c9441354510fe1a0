// The work-log input read from the records of one project.
import type { RecordEngine } from "../../../core/data/engine";
import { zonedInstant } from "../../../lib/dates/zones";
import { blocksByTask, blockStart, boardColumns, boardOf, columnOf, liveProjects, liveTasks, type Column, type Task } from "../../tasks";
import { notesData } from "../../notes";
import { liveSprints } from "../../boards";
import type { WorkLogInput, WorkLogTaskInput } from "./build";
import type { PresetSprint } from "./ranges";

/** The shared sprints the range presets choose from, by start. */
export function presetSprints(engine: RecordEngine): PresetSprint[] {
  return liveSprints(engine)
    .filter((s) => s.shared && s.mergedInto === null)
    .map((s) => ({ id: s.id, name: s.name, start: s.start, end: s.end, goal: s.goal, open: s.closedAt === null }));
}

/** A task's status from its board column: done, in progress in a doing column, else open. */
export function taskStatus(task: Pick<Task, "done">, column: Pick<Column, "kind"> | undefined): WorkLogTaskInput["status"] {
  return task.done ? "done" : column?.kind === "doing" ? "in_progress" : "open";
}

export function workLogInput(
  engine: RecordEngine,
  o: { projectId: string; from: string; to: string; tz: string; includeSubtasks: boolean; now: number; sprintId?: string | null },
): WorkLogInput | null {
  const project = liveProjects(engine).find((p) => p.id === o.projectId);
  if (!project) return null;
  const tasks = liveTasks(engine).filter((t) => t.projectId === o.projectId && !t.skipped);
  const blocks = blocksByTask(engine, o.tz);
  const notes = notesData(engine);
  const sprints = liveSprints(engine);
  const sprintName = new Map(sprints.map((sp) => [sp.id, sp.name]));
  const columns = new Map<string, Column[]>();
  const columnsOf = (t: Task): Column[] => {
    const board = boardOf(engine, t);
    let list = columns.get(board);
    if (!list) columns.set(board, (list = boardColumns(engine, board)));
    return list;
  };
  const children = new Map<string, Task[]>();
  for (const t of liveTasks(engine)) {
    if (t.parentId === null) continue;
    const list = children.get(t.parentId) ?? [];
    list.push(t);
    children.set(t.parentId, list);
  }
  const out: WorkLogTaskInput[] = tasks.map((t) => {
    const spans: WorkLogTaskInput["spans"] = (blocks.get(t.id) ?? []).map((b) => {
      const start = blockStart(b, o.tz);
      return { id: b.id, start, end: start + b.duration * 60_000, kind: "block" as const };
    });
    if (t.routineId !== null && t.done && t.occurrence !== null && t.slot) {
      const start = zonedInstant(t.occurrence, t.slot.time, t.slot.zone ?? o.tz);
      spans.push({ id: `slot-${t.id}`, start, end: start + t.slot.duration * 60_000, kind: "routine" });
    }
    const note = t.noteId !== null ? notes.note(t.noteId) : undefined;
    const column = columnOf(t, columnsOf(t));
    return {
      id: t.id,
      title: t.title,
      parentId: t.parentId,
      done: t.done,
      doneAt: t.doneAt,
      status: taskStatus(t, column),
      column: column?.name ?? null,
      priority: t.priority,
      effort: t.effort,
      sprint: t.sprintId !== null ? (sprintName.get(t.sprintId) ?? null) : null,
      due: t.due,
      description: t.description,
      subtasks: (children.get(t.id) ?? []).sort((a, b) => (a.order < b.order ? -1 : a.order > b.order ? 1 : a.id < b.id ? -1 : 1)).map((c) => ({ id: c.id, title: c.title, done: c.done })),
      routine: t.routineId !== null && t.occurrence !== null ? { id: t.routineId, title: t.title.trim() || "Routine", date: t.occurrence } : null,
      note: note ? { id: note.id, title: notes.titles.get(note.id) ?? note.title, kind: "task" } : null,
      spans,
    };
  });
  return {
    project: { id: project.id, name: project.name, archived: project.archivedAt !== null },
    tasks: out,
    from: o.from,
    to: o.to,
    tz: o.tz,
    sprint: chosenSprint(sprints, o.sprintId ?? null),
    includeSubtasks: o.includeSubtasks,
    now: o.now,
  };
}

function chosenSprint(sprints: ReturnType<typeof liveSprints>, id: string | null): WorkLogInput["sprint"] {
  const s = id !== null ? sprints.find((x) => x.id === id && x.live) : undefined;
  return s ? { id: s.id, name: s.name, start: s.start, end: s.end, goal: s.goal.trim() === "" ? null : s.goal } : null;
}
