// Undoable project changes made from the navigation: moving, archiving,
// unarchiving and deleting, each with its toast. Moves made while the last
// move's toast is on screen merge into it, with one undo for all.
import type { RecordEngine } from "../../../core/data/engine";
import { mergeUndo, offerUndo, recordUndo, runUndoable, type Recording } from "../../../core/data/undo";
import type { ToastHandle } from "../../../core/data/undo";
import { activeProjects, archiveProject, deleteProject, moveProject, unarchiveProject, type Project } from "../../../features/tasks";
import { ordinal } from "../../../lib/text/ordinal";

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
