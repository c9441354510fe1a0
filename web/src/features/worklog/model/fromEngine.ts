// The work-log input read from the records of one project.
import type { RecordEngine } from "../../../core/data/engine";
import { formatDateAs, type DateFormat } from "../../../lib/dates/format";
import { zonedInstant } from "../../../lib/dates/zones";
import { blocksByTask, blockStart, boardColumns, boardOf, columnOf, getRoutine, liveProjects, liveTasks, resolveStored, slotOf, type Column, type Routine, type Task } from "../../tasks";
import { logNoteId, notesData, occurrenceNoteId, type NotesData } from "../../notes";
import { liveSprints } from "../../boards";
import type { WorkLogInput, WorkLogNoteRef, WorkLogTaskInput } from "./build";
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

const DATE_FORMATS: readonly DateFormat[] = ["locale", "iso", "dmy", "mdy"];

/** The headings a log note's day may be under: the date in every date format, with the year. */
export function logDayHeadings(date: string): string[] {
  return [...new Set(DATE_FORMATS.map((format) => formatDateAs(format, date, { year: true })))];
}

/**
 * The note quoted for a task: its own when live; for a routine occurrence
 * without one, the note its routine's mode gives that day.
 */
export function workLogNote(notes: NotesData, task: Pick<Task, "noteId">, routine: Pick<Routine, "id" | "noteMode" | "noteId"> | undefined, date: string | null): WorkLogNoteRef | null {
  const ref = (id: string, kind: WorkLogNoteRef["kind"]): WorkLogNoteRef | null => {
    const note = notes.note(id);
    return note ? { id, title: notes.titles.get(id) ?? note.title, kind } : null;
  };
  const own = task.noteId !== null ? ref(task.noteId, "task") : null;
  if (own || !routine || date === null) return own;
  switch (routine.noteMode) {
    case "each":
      return ref(occurrenceNoteId(routine.id, date), "each");
    case "log": {
      const log = ref(routine.noteId ?? logNoteId(routine.id), "log");
      return log ? { ...log, headings: logDayHeadings(date) } : null;
    }
    case "shared":
      return routine.noteId !== null ? ref(routine.noteId, "shared") : null;
    default:
      return null;
  }
}

export function workLogInput(
  engine: RecordEngine,
  o: { projectId: string; from: string; to: string; tz: string; includeSubtasks: boolean; now: number; sprintId?: string | null },
): WorkLogInput | null {
  const project = liveProjects(engine).find((p) => p.id === o.projectId);
  if (!project) return null;
  // Stored occurrences read through their routine: the slot (and an open one's series fields) live there.
  const tasks = liveTasks(engine)
    .map((t) => resolveStored(engine, t))
    .filter((t) => t.projectId === o.projectId && !t.skipped);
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
    const routine = t.routineId !== null ? getRoutine(engine, t.routineId) : undefined;
    // A trashed routine's done occurrences keep the time they were worked.
    const slot = t.slot ?? (routine ? slotOf(t, routine) : null);
    if (routine && t.done && t.due !== null && slot) {
      const start = zonedInstant(t.due, slot.time, slot.zone ?? o.tz);
      spans.push({ id: `slot-${t.id}`, start, end: start + slot.duration * 60_000, kind: "routine" });
    }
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
      routine: t.routineId !== null && t.occurrence !== null ? { id: t.routineId, title: routine?.title.trim() || t.title.trim() || "Routine", date: t.occurrence } : null,
      note: workLogNote(notes, t, routine, t.occurrence),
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
