// What the list keys do to the focused row's task, for the frame's global
// shortcuts: each goes through the task actions, with its toast and undo.
import { useMemo } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { resolveTask } from "../../model/routines/occurrence";
import {
  cycleSizeAction,
  deleteTaskAction,
  dueTodayAction,
  rescheduleTask,
  setPriorityAction,
  toggleDone,
} from "../../model/actions/taskActions";
import type { SchedulePick } from "../dates/SchedulePanel";
import { openTask } from "../framePort";
import { restoreRowFocus, startRename } from "./rowFocus";

export interface TaskKeys {
  open(taskId: string): void;
  schedule(taskId: string): unknown;
  rename(taskId: string): void;
  toggle(taskId: string): unknown;
  priority(taskId: string, priority: 1 | 2 | 3 | 4): unknown;
  today(taskId: string): unknown;
  size(taskId: string): unknown;
  remove(taskId: string): unknown;
}

/** The list keys' actions; `schedule` is the frame's (it shows the Schedule dialog). */
export function useTaskKeys(engine: RecordEngine, schedule: (taskId: string) => unknown): TaskKeys {
  return useMemo(
    () => ({
      open: (id) => openTask(id),
      schedule,
      rename: (id) => startRename(id),
      toggle: (id) => {
        const task = resolveTask(engine, id);
        if (!task) return false;
        return toggleDone(engine, id, !task.done, { onUndo: () => restoreRowFocus(id) });
      },
      priority: (id, p) => setPriorityAction(engine, id, p, { onUndo: () => restoreRowFocus(id) }),
      today: (id) => dueTodayAction(engine, id),
      size: (id) => cycleSizeAction(engine, id, { onUndo: () => restoreRowFocus(id) }),
      remove: (id) => {
        const task = resolveTask(engine, id);
        return task ? deleteTaskAction(engine, task) : false;
      },
    }),
    [engine, schedule],
  );
}

/** Reschedules a task as the Schedule dialog's pick says; an occurrence keeps its date when "No date" is picked. */
export function schedulePick(engine: RecordEngine, taskId: string, pick: SchedulePick): Promise<void> {
  const task = resolveTask(engine, taskId);
  if (!task) return Promise.resolve();
  if (pick.date === null && task.routineId !== null) return Promise.resolve();
  const slot = pick.time ? { time: pick.time, duration: pick.duration ?? null } : undefined;
  return rescheduleTask(engine, task, pick.date, slot);
}
