// Undoable project changes, each with its toast: moving, archiving,
// unarchiving, deleting, and the colour, calendar, default priority and notes
// folder. Moves made while the last move's toast is on screen merge into it,
// with one undo for all.
import type { RecordEngine } from "../../../../core/data/engine";
import { mergeUndo, offerUndo, recordUndo, runUndoable, type Recording } from "../../../../core/data/undo";
import type { ToastHandle } from "../../../../core/data/undo";
import { activeProjects } from "../records/queries";
import type { Project } from "../records/project";
import { archiveProject, deleteProject, moveProject, setProjectCalendar, setProjectDefaultPriority, unarchiveProject } from "../writes/projects";
import { liveTasks } from "../records/queries";
import { taskSettings } from "../records/settings";
import { isOccurrence, type Task } from "../records/task";
import { PROJECT_COLOURS, type ProjectColourKey } from "../../../../lib/theme/palettes";
import { ordinal } from "../../../../lib/text/ordinal";

interface MoveRun {
  toast: ToastHandle;
  recording: Recording<unknown>;
  /** The active order before the first merged move. */
  initial: string[];
  /** Moved project ids, first moved first. */
  moved: string[];
}

let lastMove: MoveRun | null = null;

const order = (engine: RecordEngine): string[] => activeProjects(engine).map((p) => p.id);

/** Places a project at an index among the other active projects. */
export async function moveProjectTo(engine: RecordEngine, project: Project, index: number): Promise<void> {
  const before = order(engine);
  const recording = await recordUndo(engine, (view) => moveProject(view, project, index));
  if (!recording.changed) return;
  const merging = lastMove !== null && lastMove.toast.isShown();
  const run: Omit<MoveRun, "toast"> = merging
    ? {
        recording: mergeUndo(engine, lastMove!.recording, recording),
        initial: lastMove!.initial,
        moved: [...new Set([...lastMove!.moved, project.id])],
      }
    : { recording, initial: before, moved: [project.id] };
  if (merging) lastMove!.toast.dismiss();
  lastMove = null;

  const after = order(engine);
  if (after.join("\n") === run.initial.join("\n")) return;
  const names = new Map(activeProjects(engine).map((p) => [p.id, p.name]));
  const title =
    run.moved.length === 1 ? `Project moved to ${ordinal(after.indexOf(project.id) + 1)} place` : `${run.moved.length} projects moved`;
  const toast = offerUndo(title, run.recording.undo, {
    description: run.moved.map((id) => names.get(id) ?? "Untitled").join(", "),
  });
  lastMove = { ...run, toast };
}

export function archiveProjectUndoable(engine: RecordEngine, project: Project): Promise<void> {
  lastMove = null;
  return runUndoable(engine, "Project archived", (view) => archiveProject(view, project), {
    description: `${project.name} · hidden from lists and the calendar; find it under Archived in the sidebar`,
    duration: 8000,
  });
}

export function unarchiveProjectUndoable(engine: RecordEngine, project: Project): Promise<void> {
  lastMove = null;
  return runUndoable(engine, "Project unarchived", (view) => unarchiveProject(view, project), {
    description: `${project.name} · back in the sidebar, its tasks in your lists`,
  });
}

export function deleteProjectUndoable(engine: RecordEngine, project: Project, onUndo?: () => void): Promise<void> {
  return runUndoable(engine, "Project deleted", (view) => deleteProject(view, project), {
    description: `${project.name} · its tasks show in the Inbox meanwhile`,
    ...(onUndo ? { onUndo } : {}),
  });
}

/** Test support. */
export function forgetLastMove(): void {
  lastMove = null;
}

/** A project's colour; nothing when it is the same. */
export async function setProjectColourAction(engine: RecordEngine, project: Project, colour: ProjectColourKey): Promise<void> {
  if (project.colour.key === colour) return;
  const entry = PROJECT_COLOURS.find((c) => c.key === colour);
  if (!entry) return;
  await runUndoable(engine, "Colour changed", (view) => view.set("project", project.id, { color: entry.light }), { description: project.name });
}

/** "P2", or "Default (P4)" for a project without its own default. */
export function defaultPriorityLabel(priority: number | null, settingsDefault: number): string {
  return priority === null ? `Default (P${settingsDefault})` : `P${priority}`;
}

/** A project's default priority (1..4, or null for the settings' default); nothing when unchanged. */
export async function setProjectPriorityAction(engine: RecordEngine, project: Project, priority: number | null): Promise<void> {
  if (project.defaultPriority === priority) return;
  const label = defaultPriorityLabel(priority, taskSettings(engine).defaultPriority);
  await runUndoable(engine, "Default priority changed", (view) => setProjectDefaultPriority(view, project, priority), {
    description: `${project.name} · new tasks start at ${label}`,
  });
}

/** A project's notes folder; nothing when unchanged. `before` runs first in the same change (making the folder). */
export async function setProjectNotesFolderAction(
  engine: RecordEngine,
  project: Project,
  folder: { id: string | null; name: string | null },
  before?: (view: RecordEngine) => Promise<string | null>,
): Promise<void> {
  if (!before && project.notesFolderId === folder.id) return;
  await runUndoable(
    engine,
    "Notes folder changed",
    async (view) => {
      const id = before ? await before(view) : folder.id;
      if (id !== project.notesFolderId) await view.set("project", project.id, { notes_folder_id: id });
    },
    { description: `“${project.name}” · new notes go ${folder.name === null ? "in the default folder" : `in “${folder.name}”`}` },
  );
}

/** How the calendar a value leads to is found and named; the calendar feature gives the real ones. */
export interface CalendarTargets {
  /** The calendar a project value sends tasks to; null when none. */
  target(value: string | null): string | null;
  /** The name of a calendar value, as `calendarLabel` gives it. */
  label(value: string | null): string;
}

/** The open tasks that follow the project's calendar, when changing it moves them; else none. */
export function calendarFollowers(engine: RecordEngine, project: Project, next: string | null, targets: CalendarTargets): Task[] {
  const from = targets.target(project.calendarId);
  if (from === null || from === targets.target(next)) return [];
  return liveTasks(engine).filter((t) => t.projectId === project.id && !t.done && t.calendarId === null && !isOccurrence(t));
}

/**
 * Changes a project's calendar. With `keep`, the open tasks that followed it
 * first get the old calendar as their own, so they stay where they are.
 */
export async function setProjectCalendarAction(
  engine: RecordEngine,
  project: Project,
  next: string | null,
  keep: boolean,
  targets: CalendarTargets,
): Promise<void> {
  if ((project.calendarId ?? null) === next) return;
  const followers = calendarFollowers(engine, project, next, targets);
  const old = targets.target(project.calendarId);
  let description = `${project.name} → ${targets.label(next)}`;
  if (followers.length > 0) {
    const count = `${followers.length} ${followers.length === 1 ? "task" : "tasks"}`;
    const oldName = old !== null ? targets.label(old) : "the old calendar";
    description += keep ? ` · ${count} kept on ${oldName}` : ` · ${count} moved too`;
  }
  await runUndoable(
    engine,
    "Project calendar changed",
    async (view) => {
      if (keep && old !== null && followers.length > 0) {
        await view.setMany(followers.map((t) => ({ type: "task", id: t.id, fields: { calendar_id: old } })));
      }
      await setProjectCalendar(view, project, next);
    },
    { description },
  );
}
