// The work log of one project over whole days: time entries from calendar
// blocks and done routine slots, clipped to the range and to now, with each
// minute counted once in the totals.
import { addDays } from "../../../lib/dates/calendar";
import { dateInZone, zonedInstant } from "../../../lib/dates/zones";

export interface WorkLogTaskInput {
  id: string;
  title: string;
  parentId: string | null;
  done: boolean;
  doneAt: number | null;
  status: "open" | "in_progress" | "done";
  column: string | null;
  priority: number;
  effort: string | null;
  sprint: string | null;
  due: string | null;
  description: string;
  subtasks: { id: string; title: string; done: boolean }[];
  routine: { id: string; title: string; date: string } | null;
  note: WorkLogNoteRef | null;
  /** Blocks (and for a done routine occurrence, its slot) as start/end instants. */
  spans: { id: string; start: number; end: number; kind: "block" | "routine" }[];
}

export interface WorkLogNoteRef {
  id: string;
  title: string;
  kind: "task" | "each" | "log" | "shared";
  /** For `log` notes: the day's candidate headings. */
  headings?: string[];
}

export interface WorkLogInput {
  project: { id: string; name: string; archived: boolean };
  tasks: WorkLogTaskInput[];
  from: string;
  to: string;
  tz: string;
  sprint: { id: string; name: string; start: string; end: string; goal: string | null } | null;
  includeSubtasks: boolean;
  now: number;
}

export interface WorkLogEntry {
  start: number;
  end: number;
  minutes: number;
  taskId: string;
  kind: "block" | "routine";
  id: string;
}

export interface WorkLogTask extends Omit<WorkLogTaskInput, "spans"> {
  parentTitle: string | null;
  minutesInRange: number;
  minutesAllTime: number;
}

export interface WorkLog {
  version: 1;
  project: { id: string; name: string; archived: boolean };
  from: string;
  to: string;
  tz: string;
  sprint: WorkLogInput["sprint"];
  generatedAt: number;
  countedUntil: number;
  rangeStart: number;
  rangeEnd: number;
  includeSubtasks: boolean;
  entries: WorkLogEntry[];
  calendarMinutes: number;
  days: { date: string; minutes: number; taskIds: string[] }[];
  tasks: WorkLogTask[];
  noteIds: string[];
}

type Span = [number, number];

/** Total length of the union of spans, in milliseconds. */
export function unionLength(spans: readonly Span[]): number {
  const sorted = [...spans].filter(([a, b]) => b > a).sort((x, y) => x[0] - y[0]);
  let total = 0;
  let cur: Span | null = null;
  for (const [a, b] of sorted) {
    if (!cur || a > cur[1]) {
      if (cur) total += cur[1] - cur[0];
      cur = [a, b];
    } else cur[1] = Math.max(cur[1], b);
  }
  if (cur) total += cur[1] - cur[0];
  return total;
}

const MINUTE = 60_000;
const collator = new Intl.Collator(undefined, { numeric: true });

export function buildWorkLog(input: WorkLogInput): WorkLog {
  const { tz } = input;
  const rangeStart = zonedInstant(input.from, "00:00", tz);
  const rangeEnd = zonedInstant(addDays(input.to, 1), "00:00", tz);
  const countedUntil = Math.min(rangeEnd, Math.floor(input.now / MINUTE) * MINUTE);
  const tasks = input.tasks.filter((t) => input.includeSubtasks || t.parentId === null);
  const titleOf = new Map(input.tasks.map((t) => [t.id, t.title.trim() || "Untitled"]));
  const entries: WorkLogEntry[] = [];
  for (const t of tasks) {
    for (const s of t.spans) {
      const start = Math.max(s.start, rangeStart);
      const end = Math.min(s.end, countedUntil);
      if (end <= start) continue;
      entries.push({ start, end, minutes: Math.round((end - start) / MINUTE), taskId: t.id, kind: s.kind, id: s.id });
    }
  }
  entries.sort((a, b) => a.start - b.start || a.end - b.end || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const spans = entries.map((e): Span => [e.start, e.end]);
  const days: WorkLog["days"] = [];
  for (let date = input.from; date <= input.to; date = addDays(date, 1)) {
    const d0 = zonedInstant(date, "00:00", tz);
    const d1 = zonedInstant(addDays(date, 1), "00:00", tz);
    const clip = (list: Span[]): Span[] => list.map(([a, b]): Span => [Math.max(a, d0), Math.min(b, d1)]);
    const minutes = Math.round(unionLength(clip(spans)) / MINUTE);
    if (minutes <= 0) continue;
    const perTask = new Map<string, number>();
    for (const t of tasks) {
      const m = unionLength(clip(entries.filter((e) => e.taskId === t.id).map((e): Span => [e.start, e.end])));
      if (m > 0) perTask.set(t.id, m);
    }
    const taskIds = [...perTask.keys()].sort(
      (a, b) => perTask.get(b)! - perTask.get(a)! || collator.compare(titleOf.get(a)!, titleOf.get(b)!) || (a < b ? -1 : 1),
    );
    days.push({ date, minutes, taskIds });
  }
  const withTime = new Set(entries.map((e) => e.taskId));
  const outTasks: WorkLogTask[] = tasks
    .filter((t) => withTime.has(t.id))
    .map((t) => {
      const { spans: own, ...rest } = t;
      return {
        ...rest,
        title: t.title.trim() || "Untitled",
        parentTitle: t.parentId !== null ? (titleOf.get(t.parentId) ?? null) : null,
        minutesInRange: Math.round(unionLength(entries.filter((e) => e.taskId === t.id).map((e): Span => [e.start, e.end])) / MINUTE),
        minutesAllTime: Math.round(unionLength(own.map((s): Span => [s.start, Math.min(s.end, input.now)])) / MINUTE),
      };
    })
    .sort((a, b) => b.minutesInRange - a.minutesInRange || collator.compare(a.title, b.title) || (a.id < b.id ? -1 : 1));
  return {
    version: 1,
    project: { ...input.project, name: input.project.name.trim() || "Untitled" },
    from: input.from,
    to: input.to,
    tz,
    sprint: input.sprint,
    generatedAt: input.now,
    countedUntil,
    rangeStart,
    rangeEnd,
    includeSubtasks: input.includeSubtasks,
    entries,
    calendarMinutes: Math.round(unionLength(spans) / MINUTE),
    days,
    tasks: outTasks,
    noteIds: [...new Set(outTasks.map((t) => t.note?.id).filter((id): id is string => id !== undefined))],
  };
}

/** "2025-03-09T01:30:00-05:00": local date and time in the zone, with its offset. */
export function zonedIso(instant: number, tz: string): string {
  const date = dateInZone(instant, tz);
  const parts = new Intl.DateTimeFormat("en-GB", { timeZone: tz, hour: "2-digit", minute: "2-digit", second: "2-digit", hourCycle: "h23" }).format(new Date(instant));
  const wall = Date.UTC(+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10), +parts.slice(0, 2), +parts.slice(3, 5), +parts.slice(6, 8));
  const offset = Math.round((wall - instant) / MINUTE);
  const sign = offset < 0 ? "-" : "+";
  const abs = Math.abs(offset);
  return `${date}T${parts}${sign}${String(Math.floor(abs / 60)).padStart(2, "0")}:${String(abs % 60).padStart(2, "0")}`;
}
