// The tasks' palette items: the task the palette was opened on, the new
// project and the page's project actions, the tasks that match, and the
// projects' lists and boards.
import { dueLabel } from "../../../../lib/dates/labels";
import { decodeSegment } from "../../../../lib/decodeSegment";
import { shortcutHint } from "../../../../lib/keymap";
import { LIMITS_QUERY, prepareQuery, scoreLowered, visitMatches, type PaletteContext, type PaletteItem } from "../../../palette";
import { titleOf } from "../actions/texts";
import { isArchived, type Project } from "../records/project";
import type { Task } from "../records/task";

const DONE_BOOST = -200;

/** What the items do to tasks and projects. */
export interface TaskPaletteActions {
  openTask(id: string): void;
  complete(id: string, done: boolean): void;
  dueToday(id: string): void;
  deleteTask(id: string): void;
  archiveProject(project: Project, archived: boolean): void;
  /** A five-minute focus session; absent without the timer. */
  justFive?: (id: string) => void;
}

/** The "Task" section: what the palette can do to the task it was opened on. */
export function subjectItems(context: PaletteContext, task: Task, actions: TaskPaletteActions): PaletteItem[] {
  const id = task.id;
  const inSheet = context.ports.sheetTaskId === id;
  const items: PaletteItem[] = [];
  if (!inSheet) items.push({ key: "sel:open", section: "Task", label: "Open task", icon: "expand", keys: "Enter", run: () => actions.openTask(id) });
  items.push({
    key: task.done ? "sel:reopen" : "sel:complete",
    section: "Task",
    label: task.done ? "Reopen task" : "Complete task",
    icon: "check",
    keywords: "done finish tick check",
    // In the open sheet the sheet's own key completes it.
    keys: inSheet ? shortcutHint("ticket.complete") : "x",
    run: () => actions.complete(id, !task.done),
  });
  if (context.ports.adhd && !task.done && actions.justFive) {
    const justFive = actions.justFive;
    items.push({ key: "sel:five", section: "Task", label: `Just 5 minutes on “${titleOf(task)}”`, icon: "play", keywords: "start focus timer adhd begin", run: () => justFive(id) });
  }
  items.push({ key: "sel:move", section: "Task", label: "Move task to…", icon: "arrow-right", keywords: "project inbox", keys: "m", stay: true, run: () => context.enterStep("move") });
  items.push({ key: "sel:priority", section: "Task", label: "Set priority…", icon: "flag", keywords: "p1 p2 p3 p4 urgent", stay: true, run: () => context.enterStep("priority") });
  items.push({ key: "sel:size", section: "Task", label: "Set size…", icon: "size", keywords: "effort points estimate s m l xl t-shirt", keys: "s", stay: true, run: () => context.enterStep("size") });
  items.push({ key: "sel:today", section: "Task", label: "Due today", icon: "today", keywords: "date schedule", keys: "t", run: () => actions.dueToday(id) });
  items.push({ key: "sel:delete", section: "Task", label: "Delete task", icon: "trash", tone: "danger", keywords: "remove trash", keys: "Delete", run: () => actions.deleteTask(id) });
  return items;
}

/** The project of the current `/project/:id` or `/board/:id` page. */
export function routeProject(pathname: string, projects: readonly Project[]): Project | null {
  const m = /^\/(?:project|board)\/([^/]+)/.exec(pathname);
  if (!m) return null;
  const id = decodeSegment(m[1]!);
  return id === null ? null : (projects.find((p) => p.id === id) ?? null);
}

/** "New project". */
export function newProjectItem(context: PaletteContext): PaletteItem {
  return { key: "action:new-project", section: "Actions", label: "New project", icon: "folder-plus", keywords: "add create list board", stay: true, run: () => context.enterStep("new-project") };
}

/** On a project's page, its colour and archiving (after the import and work-log items). */
export function projectActions(context: PaletteContext, projects: readonly Project[], actions: Pick<TaskPaletteActions, "archiveProject">): PaletteItem[] {
  const items: PaletteItem[] = [];
  const project = routeProject(context.pathname, projects);
  if (project) {
    items.push({ key: `action:colour:${project.id}`, section: "Actions", label: "Set project colour…", icon: "color", keywords: "color colour change swatch", detail: project.name, stay: true, run: () => context.enterStep("colour") });
    items.push(
      isArchived(project)
        ? { key: `action:unarchive:${project.id}`, section: "Actions", label: "Unarchive project", icon: "undo", keywords: "restore show bring back", detail: project.name, run: () => actions.archiveProject(project, false) }
        : { key: `action:archive:${project.id}`, section: "Actions", label: "Archive project", icon: "archive", keywords: "hide shelve put away", detail: project.name, run: () => actions.archiveProject(project, true) },
    );
  }
  return items;
}

// Titles lower-cased once per tasks snapshot instead of per keystroke.
const taskHaystacks = new WeakMap<readonly Task[], { labels: string[]; lowers: string[] }>();

function taskHaystack(tasks: readonly Task[]): { labels: string[]; lowers: string[] } {
  let hit = taskHaystacks.get(tasks);
  if (!hit) {
    const labels = tasks.map(titleOf);
    hit = { labels, lowers: labels.map((l) => l.toLowerCase()) };
    taskHaystacks.set(tasks, hit);
  }
  return hit;
}

/**
 * Only the best few tasks can be shown (the section's limit), so only they
 * become items: ranking keeps the same ones, by score and then input order.
 */
export function taskItems(query: string, tasks: readonly Task[], projects: ReadonlyMap<string, Project>, today: string, actions: Pick<TaskPaletteActions, "openTask">): PaletteItem[] {
  if (query === "") return [];
  const limit = LIMITS_QUERY.Tasks ?? Infinity;
  const q = prepareQuery(query);
  const { labels, lowers } = taskHaystack(tasks);
  const best: { task: Task; label: string; score: number; total: number; at: number }[] = [];
  // Only the tasks that matched the query typed just before can match a longer one.
  visitMatches(lowers, q.normal, tasks.length, (at) => scoreLowered(q, lowers[at]!), (at, score) => {
    const task = tasks[at]!;
    const total = score + (task.done ? DONE_BOOST : 0);
    if (best.length >= limit && total <= best[best.length - 1]!.total) return;
    // Insert in place: the list stays sorted by total, then input order.
    let i = best.length;
    while (i > 0 && best[i - 1]!.total < total) i--;
    best.splice(i, 0, { task, label: labels[at]!, score, total, at });
    if (best.length > limit) best.pop();
  });
  return best.map(({ task, label, score }) => {
    const project = task.projectId !== null ? projects.get(task.projectId) : undefined;
    const hint = project ? (isArchived(project) ? `${project.name} · Archived` : project.name) : "Inbox";
    const detail = [task.done ? "Done" : null, task.due !== null ? dueLabel(task.due, today) : null].filter((s): s is string => s !== null).join(" · ");
    return {
      key: `task:${task.id}`,
      section: "Tasks",
      label,
      icon: task.done ? "check" : "task",
      score,
      hint,
      ...(detail !== "" ? { detail } : {}),
      ...(task.done ? { boost: DONE_BOOST } : {}),
      run: () => actions.openTask(task.id),
    };
  });
}

/** The projects' lists and boards, and the Inbox board. */
export function projectItems(context: PaletteContext, projects: readonly Project[]): PaletteItem[] {
  const items: PaletteItem[] = [{ key: "project:inbox-board", section: "Projects", label: "Inbox board", icon: "board", run: () => context.navigate("/board/inbox") }];
  for (const p of projects) {
    const archived = isArchived(p);
    const id = encodeURIComponent(p.id);
    items.push({
      key: `project:${p.id}`,
      section: "Projects",
      label: p.name,
      keywords: archived ? "project list archived" : "project list",
      dot: p.colour.light,
      hint: archived ? "Archived · List" : "List",
      ...(archived ? { boost: -100 } : {}),
      run: () => context.navigate(`/project/${id}`),
    });
    items.push({
      key: `board:${p.id}`,
      section: "Projects",
      label: `${p.name} board`,
      icon: "board",
      keywords: archived ? "kanban archived" : "kanban",
      hint: archived ? "Archived · Board" : "Board",
      ...(archived ? { boost: -100 } : {}),
      run: () => context.navigate(`/board/${id}`),
    });
  }
  return items;
}
