// The work-log input read from the records of one project.
import type { RecordEngine } from "../../../core/data/engine";
import { zonedInstant } from "../../../lib/dates/zones";
import { blocksByTask, blockStart, liveProjects, liveTasks, type Task } from "../../tasks";
import { notesData } from "../../notes";
import type { WorkLogInput, WorkLogTaskInput } from "./build";

export function workLogInput(
  engine: RecordEngine,
  o: { projectId: string; from: string; to: string; tz: string; includeSubtasks: boolean; now: number },
): WorkLogInput | null {
  const project = liveProjects(engine).find((p) => p.id === o.projectId);
  if (!project) return null;
  const tasks = liveTasks(engine).filter((t) => t.projectId === o.projectId && !t.skipped);
  const blocks = blocksByTask(engine, o.tz);
  const notes = notesData(engine);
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
    return {
      id: t.id,
      title: t.title,
      parentId: t.parentId,
      done: t.done,
      doneAt: t.doneAt,
      status: t.done ? "done" : t.status === "doing" || t.status === "in_progress" ? "in_progress" : "open",
      column: null,
      priority: t.priority,
      effort: t.effort,
      sprint: null,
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
    sprint: null,
    includeSubtasks: o.includeSubtasks,
    now: o.now,
  };
}
