// Which cards a view shows, in which order, the chips of its active filters,
// and the rule that holds back old done cards.
import {
  DATE_BUCKETS,
  EFFORTS,
  EFFORT_LABELS,
  INBOX,
  compareNullsLast,
  inDateBucket,
  matchesText,
  taskComparator,
  type Effort,
  type Task,
} from "../../tasks";
import { DATE_KEYS, HAS_MEMBERS, SUBTASK_LABELS, type BoardSort, type FilterPrefs, type HasMember } from "./prefs";

export interface BoardSprint {
  id: string;
  name: string;
  /** First and last day, "YYYY-MM-DD". */
  start: string;
  end: string;
  closed: boolean;
}

export interface FilterContext {
  today: string;
  /** The sprints of a board. */
  sprintsOf(boardId: string): readonly BoardSprint[];
  hasSubtasks(taskId: string): boolean;
  /** Board id → name (the Inbox included). */
  boardNames: ReadonlyMap<string, string>;
}

export interface Filters extends FilterPrefs {
  search: string;
}

export const OLDER_DONE_MS = 1_209_600_000;

/** The sprint a pick names on a board: undefined for "all" and "backlog", null when it names none. */
export function resolveSprint(pick: string, sprints: readonly BoardSprint[], today: string): BoardSprint | null | undefined {
  if (pick === "all" || pick === "backlog") return undefined;
  if (pick === "active") return sprints.find((s) => !s.closed && s.start <= today && today <= s.end) ?? null;
  if (pick === "next") return [...sprints].filter((s) => !s.closed && s.start > today).sort((a, b) => (a.start < b.start ? -1 : 1))[0] ?? null;
  return sprints.find((s) => s.id === pick);
}

function hasMember(task: Task, member: HasMember, sprints: readonly BoardSprint[]): boolean {
  switch (member) {
    case "note":
      return task.noteId !== null || task.description.trim() !== "";
    case "repeat":
      return task.repeat !== null || task.routineId !== null;
    case "due":
      return task.due !== null;
    case "sprint":
      return task.sprintId !== null && sprints.some((s) => s.id === task.sprintId);
    case "effort":
      return task.effort !== null;
    case "frog":
      return task.frog;
    case "noxp":
      return task.noXp === true;
  }
}

export function filterCard(task: Task, boardId: string, prefs: Filters, context: FilterContext): boolean {
  if (prefs.state === "open" && task.done) return false;
  if (prefs.state === "done" && !task.done) return false;
  if (prefs.boards.length > 0 && !prefs.boards.includes(boardId)) return false;
  if (prefs.priorities.length > 0 && !prefs.priorities.includes(task.priority)) return false;
  if (prefs.efforts.length > 0 && (task.effort === null || !prefs.efforts.includes(task.effort))) return false;
  if (prefs.dates.length > 0 && !prefs.dates.some((d) => inDateBucket(task, d, context.today))) return false;
  if (prefs.subtasks === "is" && task.parentId === null) return false;
  if (prefs.subtasks === "top" && task.parentId !== null) return false;
  if (prefs.subtasks === "has" && !context.hasSubtasks(task.id)) return false;
  const sprints = context.sprintsOf(boardId);
  if (prefs.sprint === "backlog") {
    if (task.sprintId !== null && sprints.some((s) => s.id === task.sprintId)) return false;
  } else {
    const sprint = resolveSprint(prefs.sprint, sprints, context.today);
    if (sprint === null) return false;
    if (sprint && task.sprintId !== sprint.id) return false;
  }
  if (!prefs.has.every((m) => hasMember(task, m, sprints))) return false;
  if (prefs.no.some((m) => hasMember(task, m, sprints))) return false;
  return matchesText(task, prefs.search);
}

export interface SortContext {
  /** Index of the card's displayed column. */
  columnIndex(task: Task): number;
  /** Start date of the card's sprint, or null. */
  sprintStart(task: Task): string | null;
}

const text = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Board order: `board_order`, else `order`, then id. */
export function compareBoardOrder(a: Task, b: Task): number {
  return text(a.boardOrder ?? a.order, b.boardOrder ?? b.order) || text(a.id, b.id);
}

const EFFORT_RANK = new Map<Effort, number>(EFFORTS.map((e, i) => [e, i]));

/** The view's sort; `reverse` turns only the first key around; ties go by board order. */
export function cardComparator(sort: BoardSort, reverse: boolean, context: SortContext): (a: Task, b: Task) => number {
  const dir: 1 | -1 = reverse ? -1 : 1;
  const first = ((): ((a: Task, b: Task) => number) => {
    switch (sort) {
      case "board":
        return () => 0;
      case "status":
        return (a, b) => dir * (context.columnIndex(a) - context.columnIndex(b));
      case "sprint":
        return (a, b) => compareNullsLast(context.sprintStart(a), context.sprintStart(b), dir);
      case "effort":
        return (a, b) => compareNullsLast(a.effort === null ? null : EFFORT_RANK.get(a.effort), b.effort === null ? null : EFFORT_RANK.get(b.effort), dir);
      case "due": {
        const rest = taskComparator("due", 1);
        return (a, b) => compareNullsLast(a.due, b.due, dir) || rest(a, b);
      }
      default:
        return taskComparator(sort, dir);
    }
  })();
  return (a, b) => first(a, b) || compareBoardOrder(a, b);
}

export interface FilterChip {
  key: string;
  label: string;
  clear: (filters: Filters) => Filters;
}

const HAS_LABELS: Record<HasMember, string> = { note: "Note", repeat: "Repeat", due: "Due date", sprint: "Sprint", effort: "Size", frog: "Frog", noxp: "No XP" };

export function filterChips(filters: Filters, context: FilterContext): FilterChip[] {
  const chips: FilterChip[] = [];
  if (filters.search.trim() !== "") chips.push({ key: "search", label: `“${filters.search.trim()}”`, clear: (f) => ({ ...f, search: "" }) });
  if (filters.boards.length > 0)
    chips.push({ key: "boards", label: filters.boards.map((b) => context.boardNames.get(b) ?? "?").join(", "), clear: (f) => ({ ...f, boards: [] }) });
  if (filters.priorities.length > 0)
    chips.push({ key: "priorities", label: [...filters.priorities].sort((a, b) => a - b).map((p) => `P${p}`).join(", "), clear: (f) => ({ ...f, priorities: [] }) });
  if (filters.dates.length > 0)
    chips.push({
      key: "dates",
      label: DATE_BUCKETS.filter((d) => filters.dates.includes(d.key)).map((d) => d.label).join(", "),
      clear: (f) => ({ ...f, dates: [] }),
    });
  if (filters.subtasks !== "any") chips.push({ key: "subtasks", label: SUBTASK_LABELS[filters.subtasks], clear: (f) => ({ ...f, subtasks: "any" }) });
  if (filters.state !== "any")
    chips.push({ key: "state", label: filters.state === "open" ? "Hide completed" : "Only completed", clear: (f) => ({ ...f, state: "any" }) });
  if (filters.efforts.length > 0)
    chips.push({
      key: "efforts",
      label: `Size ${EFFORTS.filter((e) => filters.efforts.includes(e)).map((e) => EFFORT_LABELS[e]).join(", ")}`,
      clear: (f) => ({ ...f, efforts: [] }),
    });
  for (const m of HAS_MEMBERS) {
    if (filters.has.includes(m)) {
      const label = m === "frog" ? "Frog" : m === "noxp" ? "No XP" : `Has ${HAS_LABELS[m].toLocaleLowerCase()}`;
      chips.push({ key: `has:${m}`, label, clear: (f) => ({ ...f, has: f.has.filter((x) => x !== m) }) });
    }
  }
  for (const m of HAS_MEMBERS) {
    if (filters.no.includes(m)) {
      const label =
        m === "frog" ? "Not frog" : m === "noxp" ? "Not opted out of XP" : m === "effort" ? "Unsized" : `No ${HAS_LABELS[m].toLocaleLowerCase()}`;
      chips.push({ key: `no:${m}`, label, clear: (f) => ({ ...f, no: f.no.filter((x) => x !== m) }) });
    }
  }
  return chips;
}

/** Clears every filter; the sprint pick only on All boards. */
export function clearFilters<T extends Filters>(filters: T, allBoards: boolean): T {
  return {
    ...filters,
    search: "",
    boards: [],
    priorities: [],
    dates: [],
    subtasks: "any",
    state: "any",
    has: [],
    no: [],
    efforts: [],
    ...(allBoards ? { sprint: "all" } : {}),
  };
}

/** Whether a done card was completed more than 14 days before now. */
export function isOlderDone(t: Pick<Task, "done" | "doneAt">, now: number): boolean {
  return t.done && t.doneAt !== null && now - t.doneAt > OLDER_DONE_MS;
}

/** Done cards completed more than 14 days before now are held back. */
export function splitOlderDone<T extends Pick<Task, "done" | "doneAt">>(tasks: readonly T[], now: number): { shown: T[]; older: T[] } {
  const shown: T[] = [];
  const older: T[] = [];
  for (const t of tasks) (isOlderDone(t, now) ? older : shown).push(t);
  return { shown, older };
}

/** "3 tickets · 2 hidden". */
export function countLine(shown: number, total: number): string {
  const base = `${shown} ${shown === 1 ? "ticket" : "tickets"}`;
  return total > shown ? `${base} · ${total - shown} hidden` : base;
}

export { DATE_KEYS, INBOX };
