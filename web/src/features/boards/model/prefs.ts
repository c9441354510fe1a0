// A view's preferences: filters, sort, grouping and display. Stored values
// are read key by key; anything unknown falls back to its default.
import { EFFORTS, type DateBucket, type Effort } from "../../tasks";

export type SprintPick = string; // "all" | "active" | "next" | "backlog" | a sprint id
export type SubtasksFilter = "any" | "has" | "is" | "top";
export type StateFilter = "any" | "open" | "done";
export type HasMember = "note" | "repeat" | "due" | "sprint" | "effort" | "frog" | "noxp";
export type EffortFilter = Effort;
export type BoardSort = "board" | "due" | "priority" | "title" | "created" | "status" | "sprint" | "effort";
export type BoardGroup = "none" | "priority" | "sprint" | "parent" | "project" | "due" | "repeat";
export type BoardSlice = "none" | "priority" | "sprint" | "project";
export type BoardSum = "none" | "duration" | "subtasks" | "effort";
export type Zoom = "weeks" | "month" | "quarter";
export type TimelineGroup = "sprint" | "status";
export type CardField = "priority" | "effort" | "time" | "due" | "repeat" | "note" | "calendar" | "project" | "subtasks" | "sprint";

export interface FilterPrefs {
  boards: string[];
  priorities: number[];
  dates: DateBucket[];
  sprint: SprintPick;
  subtasks: SubtasksFilter;
  state: StateFilter;
  has: HasMember[];
  no: HasMember[];
  efforts: EffortFilter[];
}

export interface ViewPrefs extends FilterPrefs {
  sort: BoardSort;
  reverse: boolean;
  group: BoardGroup;
  showEmpty: boolean;
  slice: BoardSlice;
  sum: BoardSum;
  fields: CardField[] | null;
  hidden: string[];
  zoom: Zoom;
  timelineGroup: TimelineGroup;
}

export const DATE_KEYS: readonly DateBucket[] = ["overdue", "today", "week", "nodate"];
export const HAS_MEMBERS: readonly HasMember[] = ["note", "repeat", "due", "sprint", "effort", "frog", "noxp"];
export const SUBTASK_FILTERS: readonly SubtasksFilter[] = ["any", "has", "is", "top"];
export const STATE_FILTERS: readonly StateFilter[] = ["any", "open", "done"];
export const BOARD_SORTS: readonly BoardSort[] = ["board", "due", "priority", "title", "created", "status", "sprint", "effort"];
export const BOARD_GROUPS: readonly BoardGroup[] = ["none", "priority", "sprint", "parent", "project", "due", "repeat"];
export const BOARD_SLICES: readonly BoardSlice[] = ["none", "priority", "sprint", "project"];
export const BOARD_SUMS: readonly BoardSum[] = ["none", "duration", "subtasks", "effort"];
export const ZOOMS: readonly Zoom[] = ["weeks", "month", "quarter"];
export const TIMELINE_GROUPS: readonly TimelineGroup[] = ["sprint", "status"];
export const CARD_FIELDS: readonly CardField[] = ["priority", "effort", "time", "due", "repeat", "note", "calendar", "project", "subtasks", "sprint"];

export const SUBTASK_LABELS: Record<SubtasksFilter, string> = { any: "Any", has: "Has subtasks", is: "Subtasks", top: "Top-level" };
export const STATE_LABELS: Record<StateFilter, string> = { any: "Any", open: "Open", done: "Done" };
export const SORT_LABELS: Record<BoardSort, string> = {
  board: "Board order",
  due: "Due date",
  priority: "Priority",
  title: "Title",
  created: "Recently created",
  status: "Status",
  sprint: "Sprint",
  effort: "Size",
};
/** Per sort: the direction's label when not reversed, then when reversed. */
export const SORT_DIRECTIONS: Record<Exclude<BoardSort, "board">, readonly [string, string]> = {
  due: ["Soonest first", "Latest first"],
  priority: ["Highest first", "Lowest first"],
  title: ["A–Z", "Z–A"],
  created: ["Newest first", "Oldest first"],
  status: ["First column first", "Last column first"],
  sprint: ["Earliest first", "Latest first"],
  effort: ["Smallest first", "Largest first"],
};
export const GROUP_LABELS: Record<BoardGroup, string> = {
  none: "None",
  priority: "Priority",
  sprint: "Sprint",
  parent: "Parent ticket",
  project: "Project",
  due: "Due date",
  repeat: "Repeat",
};
export const SUM_LABELS: Record<BoardSum, string> = { none: "Count only", duration: "Duration", subtasks: "Subtasks", effort: "Size (points)" };
export const CARD_FIELD_LABELS: Record<CardField, string> = {
  priority: "Priority",
  effort: "Size",
  time: "Time spent",
  due: "Due date",
  repeat: "Repeat",
  note: "Note",
  calendar: "Calendar",
  project: "Project",
  subtasks: "Subtasks",
  sprint: "Sprint",
};

export const DEFAULT_PREFS: ViewPrefs = {
  boards: [],
  priorities: [],
  dates: [],
  sprint: "all",
  subtasks: "any",
  state: "any",
  has: [],
  no: [],
  efforts: [],
  sort: "board",
  reverse: false,
  group: "none",
  showEmpty: false,
  slice: "none",
  sum: "none",
  fields: null,
  hidden: [],
  zoom: "month",
  timelineGroup: "sprint",
};

function objectOf(value: unknown): Record<string, unknown> {
  if (typeof value === "string") {
    try {
      return objectOf(JSON.parse(value));
    } catch {
      return {};
    }
  }
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function oneOf<T>(value: unknown, allowed: readonly T[], fallback: T): T {
  return allowed.includes(value as T) ? (value as T) : fallback;
}

/** Known members, without duplicates, in stored order. */
function listOf<T>(value: unknown, allowed: readonly T[] | ((v: unknown) => v is T)): T[] {
  if (!Array.isArray(value)) return [];
  const test = typeof allowed === "function" ? allowed : (v: unknown): v is T => allowed.includes(v as T);
  const out: T[] = [];
  for (const v of value) if (test(v) && !out.includes(v)) out.push(v);
  return out;
}

const isText = (v: unknown): v is string => typeof v === "string" && v !== "";

/** The view preferences from an object or JSON text, older stored forms included. */
export function parseBoardPrefs(stored: unknown): ViewPrefs {
  const o = objectOf(stored);
  const groupFallback: BoardGroup = o.lanes === true || o.lanes === "board" ? "project" : oneOf(o.lanes, BOARD_GROUPS, "none");
  const stateFallback: StateFilter = o.completed === false ? "open" : "any";
  return {
    boards: listOf(o.boards, isText),
    priorities: listOf(o.priorities, [1, 2, 3, 4]),
    dates: listOf(o.dates, DATE_KEYS),
    sprint: isText(o.sprint) ? o.sprint : "all",
    subtasks: oneOf(o.subtasks, SUBTASK_FILTERS, "any"),
    state: oneOf(o.state, STATE_FILTERS, stateFallback),
    has: listOf(o.has, HAS_MEMBERS),
    no: listOf(o.no, HAS_MEMBERS),
    efforts: listOf(o.efforts, EFFORTS),
    sort: oneOf(o.sort, BOARD_SORTS, "board"),
    reverse: o.reverse === true,
    group: oneOf(o.group, BOARD_GROUPS, groupFallback),
    showEmpty: o.showEmpty === true,
    slice: oneOf(o.slice, BOARD_SLICES, "none"),
    sum: oneOf(o.sum, BOARD_SUMS, "none"),
    fields: Array.isArray(o.fields) ? listOf(o.fields, CARD_FIELDS) : null,
    hidden: listOf(o.hidden, isText),
    zoom: oneOf(o.zoom, ZOOMS, "month"),
    timelineGroup: oneOf(o.timelineGroup, TIMELINE_GROUPS, "sprint"),
  };
}
