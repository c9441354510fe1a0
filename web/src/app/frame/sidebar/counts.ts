// The counts beside the Inbox, Today and each project in the navigation.
import type { RecordEngine } from "../../../core/data/engine";
import { cached, engineToday, liveTasks, projectTables, taskSettings, taskTables, versionsOf, visibleTasks, withRoutines, type Task } from "../../../features/tasks";

export interface SidebarCounts {
  readonly inbox: number;
  readonly today: number;
  /** Open tasks per project id. */
  readonly projects: ReadonlyMap<string, number>;
}

/** A task that the Inbox lists: no live project, and no older repeat on it or any ancestor. */
export function isInboxTask(task: Task, liveProjects: ReadonlyMap<string, unknown>, liveTasksById: ReadonlyMap<string, Task>): boolean {
  if (task.projectId !== null && liveProjects.has(task.projectId)) return false;
  if (task.parentId === null) return task.repeat === null;
  const seen = new Set<string>();
  for (let t: Task | undefined = task; t && !seen.has(t.id); t = t.parentId ? liveTasksById.get(t.parentId) : undefined) {
    seen.add(t.id);
    if (t.repeat !== null) return false;
  }
  return true;
}

/** Due today, or on or before today when overdue tasks count; paused older repeats never count. */
export function isTodayTask(task: Task, today: string, includeOverdue: boolean): boolean {
  if (task.done || task.due === null) return false;
  if (task.repeat !== null && task.repeatPaused) return false;
  return includeOverdue ? task.due <= today : task.due === today;
}

/** What the counts depend on: a new key means they are counted again. */
export function countsKey(engine: RecordEngine, today: string): string {
  return `${versionsOf(engine, "task", "routine", "project", "setting")}|${today}`;
}

export function sidebarCounts(engine: RecordEngine, today: string = engineToday(engine)): SidebarCounts {
  return cached(engine, "frame.sidebarCounts", countsKey(engine, today), () => {
    const projects = projectTables(engine).liveById;
    const tasksById = taskTables(engine).liveById;
    const includeOverdue = taskSettings(engine).todayIncludesOverdue;

    const visible = visibleTasks(engine);
    const current = withRoutines(engine, visible, { today, current: true, overdue: true }).filter((t) => !t.done);
    const inbox = current.filter((t) => isInboxTask(t, projects, tasksById)).length;

    const dated = withRoutines(engine, visible, { today, overdue: includeOverdue });
    const todayCount = dated.filter((t) => isTodayTask(t, today, includeOverdue)).length;

    // A project's page lists all its live tasks, archived project or not.
    const perProject = new Map<string, number>();
    for (const t of withRoutines(engine, liveTasks(engine), { today, current: true, overdue: true })) {
      if (t.done || t.projectId === null || !projects.has(t.projectId)) continue;
      perProject.set(t.projectId, (perProject.get(t.projectId) ?? 0) + 1);
    }
    return { inbox, today: todayCount, projects: perProject };
  });
}
