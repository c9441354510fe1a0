// The routine editor's draft: where a new, edited or task-made routine
// starts, how the repeat controls change it, and what an edit changes.
import { addDays, splitDate, weekdayOf } from "../../../../lib/dates/calendar";
import type { Effort } from "../records/effort";
import { sameReminders, type Reminder } from "../records/reminders";
import type { Task } from "../records/task";
import { snapStart, type Anchor } from "../recurrence/expand";
import { codeOfWeekday, parseBydayEntry, type DayCode, type Freq, type RoutineRule } from "../recurrence/rule";
import type { RoutineChanges } from "../routineEdits/changes";
import { checklistOfTasks, DEFAULT_ROUTINE_DURATION, type ChecklistItem, type NoteMode, type Routine } from "../routines/routine";

export interface RoutineDraft {
  title: string;
  projectId: string | null;
  priority: number;
  effort: Effort | null;
  frog: boolean;
  noXp: boolean | null;
  rule: RoutineRule;
  startDate: string;
  time: string | null;
  duration: number;
  calendarId: string | null;
  /** null: the default reminders. */
  reminders: Reminder[] | null;
  subtasks: ChecklistItem[];
  noteMode: NoteMode;
  noteId: string | null;
  templateNoteId: string | null;
  notesFolderId: string | null;
  anchor: Anchor;
}

const NO_NOTES = { noteMode: "none", noteId: null, templateNoteId: null, notesFolderId: null } as const;

/** The note settings of a draft, as a new routine's record fields. */
export function noteFields(draft: RoutineDraft): Record<string, unknown> {
  return { note_mode: draft.noteMode, note_id: draft.noteId, template_note_id: draft.templateNoteId, notes_folder_id: draft.notesFolderId };
}

const weekdayCode = (date: string): DayCode => codeOfWeekday(weekdayOf(date));

export function newDraft(today: string): RoutineDraft {
  return {
    title: "",
    projectId: null,
    priority: 4,
    effort: null,
    frog: false,
    noXp: null,
    rule: { freq: "weekly", interval: 1, byday: [weekdayCode(today)] },
    startDate: today,
    time: "09:00",
    duration: DEFAULT_ROUTINE_DURATION,
    calendarId: null,
    reminders: null,
    subtasks: [],
    ...NO_NOTES,
    anchor: "due",
  };
}

export function draftOf(routine: Routine): RoutineDraft {
  return {
    title: routine.title,
    projectId: routine.projectId,
    priority: routine.priority,
    effort: routine.effort,
    frog: routine.frog,
    noXp: routine.noXp,
    rule: { ...routine.rule, ...(routine.rule.byday ? { byday: [...routine.rule.byday] } : {}) },
    startDate: routine.startDate,
    time: routine.time,
    duration: routine.duration,
    calendarId: routine.calendarId,
    reminders: routine.reminders === null ? null : routine.reminders.map((r) => ({ ...r })),
    subtasks: routine.subtasks.map((s) => ({ ...s })),
    noteMode: routine.noteMode,
    noteId: routine.noteId,
    templateNoteId: routine.templateNoteId,
    notesFolderId: routine.notesFolderId,
    anchor: routine.anchor,
  };
}

/**
 * A task made a routine: its values, starting on its date (or today) at its
 * block's time that day, its children as the checklist.
 */
export function draftOfTask(task: Task, children: readonly Task[], today: string, blockTime: string | null): RoutineDraft {
  const start = task.due ?? today;
  return {
    ...newDraft(start),
    title: task.title,
    projectId: task.projectId,
    priority: task.priority,
    effort: task.effort,
    frog: task.frog,
    noXp: task.noXp,
    time: blockTime ?? "09:00",
    duration: task.duration ?? DEFAULT_ROUTINE_DURATION,
    calendarId: task.calendarId,
    reminders: task.reminders,
    subtasks: checklistOfTasks(children),
  };
}

/** A duplicate: "<title> (copy)", starting on the routine's start when that is later than today. */
export function duplicateDraft(routine: Routine, today: string): RoutineDraft {
  const draft = draftOf(routine);
  return { ...draft, title: `${routine.title} (copy)`, startDate: routine.startDate > today ? routine.startDate : today };
}

function withEnds(rule: RoutineRule, from: RoutineRule): RoutineRule {
  const out: RoutineRule = { ...rule, interval: from.interval };
  if (from.until !== undefined) out.until = from.until;
  if (from.count !== undefined) out.count = from.count;
  return out;
}

/** The weekdays the weekly buttons show: the rule's, or for a scheduled routine the start's. */
export function shownDays(draft: RoutineDraft): DayCode[] {
  const days = (draft.rule.byday ?? []).map((e) => e.slice(-2) as DayCode);
  if (days.length > 0) return days;
  return draft.anchor === "due" ? [weekdayCode(draft.startDate)] : [];
}

export function setFreq(draft: RoutineDraft, freq: Freq): RoutineDraft {
  const old = draft.rule;
  let rule: RoutineRule = { freq, interval: old.interval };
  if (freq === "weekly") {
    const kept = old.freq === "weekly" ? (old.byday ?? []) : [];
    if (kept.length > 0) rule.byday = [...kept];
    else if (draft.anchor === "due") rule.byday = [weekdayCode(draft.startDate)];
  } else if (freq === "monthly" && draft.anchor === "due") {
    rule.bymonthday = splitDate(draft.startDate).day;
  }
  rule = withEnds(rule, old);
  return { ...draft, rule };
}

export function setInterval(draft: RoutineDraft, value: number): RoutineDraft {
  const interval = Math.min(999, Math.max(1, Math.round(Number.isFinite(value) ? value : 1)));
  return { ...draft, rule: { ...draft.rule, interval } };
}

/** Adds or removes a weekday. The last one stays for a scheduled routine; after completion, none means any day. */
export function toggleDay(draft: RoutineDraft, code: DayCode): RoutineDraft {
  const days = shownDays(draft);
  const next = days.includes(code) ? days.filter((d) => d !== code) : [...days, code];
  if (next.length === 0 && draft.anchor === "due") return draft;
  const rule: RoutineRule = { ...draft.rule };
  if (next.length === 0) delete rule.byday;
  else rule.byday = next;
  return { ...draft, rule };
}

/** The monthly "On the <nth weekday>" entry of a start date; a fifth is always its month's last. */
export function ordinalEntry(start: string): string {
  const n = Math.ceil(splitDate(start).day / 7);
  return `${n === 5 ? -1 : n}${weekdayCode(start)}`;
}

export type MonthlyMode = "day" | "weekday";

export function monthlyMode(rule: RoutineRule): MonthlyMode {
  return rule.byday && rule.byday.length > 0 ? "weekday" : "day";
}

export function setMonthlyMode(draft: RoutineDraft, mode: MonthlyMode): RoutineDraft {
  const rule: RoutineRule = { ...draft.rule };
  if (mode === "weekday") {
    delete rule.bymonthday;
    rule.byday = [ordinalEntry(draft.startDate)];
  } else {
    delete rule.byday;
    rule.bymonthday = splitDate(draft.startDate).day;
  }
  return { ...draft, rule };
}

export function setMonthDay(draft: RoutineDraft, day: number): RoutineDraft {
  if (!Number.isInteger(day) || day < 1 || day > 31) return draft;
  return { ...draft, rule: { ...draft.rule, bymonthday: day } };
}

export function setAnchor(draft: RoutineDraft, anchor: Anchor): RoutineDraft {
  return { ...draft, anchor, startDate: snapStart(draft.rule, draft.startDate, anchor) };
}

export function setStart(draft: RoutineDraft, date: string): RoutineDraft {
  return { ...draft, startDate: snapStart(draft.rule, date, draft.anchor) };
}

export type EndKind = "never" | "until" | "count";

export function endKind(rule: RoutineRule): EndKind {
  return rule.until !== undefined ? "until" : rule.count !== undefined ? "count" : "never";
}

/** Switches how the routine ends: a chosen value, else the existing one, else start + 30 days or 10 times. */
export function setEnds(draft: RoutineDraft, kind: EndKind, value?: string | number): RoutineDraft {
  const { until, count, ...rest } = draft.rule;
  const rule: RoutineRule = rest;
  if (kind === "until") {
    const chosen = typeof value === "string" ? value : (until ?? addDays(draft.startDate, 30));
    rule.until = chosen < draft.startDate ? draft.startDate : chosen;
  } else if (kind === "count") {
    const n = typeof value === "number" && Number.isFinite(value) ? Math.round(value) : (count ?? 10);
    rule.count = Math.min(999, Math.max(1, n));
  }
  return { ...draft, rule };
}

function sameRule(a: RoutineRule, b: RoutineRule): boolean {
  const list = (r: RoutineRule) => (r.byday && r.byday.length > 0 ? [...r.byday].sort().join(",") : null);
  return (
    a.freq === b.freq &&
    a.interval === b.interval &&
    list(a) === list(b) &&
    (a.bymonthday ?? null) === (b.bymonthday ?? null) &&
    (a.until ?? null) === (b.until ?? null) &&
    (a.count ?? null) === (b.count ?? null)
  );
}

/** Checklist items with a title. */
export function keptChecklist(items: readonly ChecklistItem[]): ChecklistItem[] {
  return items.filter((i) => i.title.trim() !== "").map((i) => ({ ...i, title: i.title.trim() }));
}

function sameChecklist(a: readonly ChecklistItem[], b: readonly ChecklistItem[]): boolean {
  return a.length === b.length && a.every((item, i) => item.title === b[i]!.title && (item.effort ?? null) === (b[i]!.effort ?? null));
}

/** The fields of the draft that differ from the routine, one by one. */
export function changesOf(draft: RoutineDraft, routine: Routine): RoutineChanges {
  const c: RoutineChanges = {};
  const title = draft.title.trim();
  if (title !== routine.title.trim()) c.title = title;
  if (draft.projectId !== routine.projectId) c.projectId = draft.projectId;
  if (draft.priority !== routine.priority) c.priority = draft.priority;
  if (draft.effort !== routine.effort) c.effort = draft.effort;
  if (draft.frog !== routine.frog) c.frog = draft.frog;
  if (draft.noXp !== routine.noXp) c.noXp = draft.noXp;
  if (!sameRule(draft.rule, routine.rule)) c.rule = draft.rule;
  if (draft.startDate !== routine.startDate) c.startDate = draft.startDate;
  if (draft.time !== routine.time) c.time = draft.time;
  if (draft.duration !== routine.duration) c.duration = draft.duration;
  if (draft.calendarId !== routine.calendarId) c.calendarId = draft.calendarId;
  if (!sameReminders(draft.reminders, routine.reminders)) c.reminders = draft.reminders;
  const checklist = keptChecklist(draft.subtasks);
  if (!sameChecklist(checklist, routine.subtasks)) c.subtasks = checklist;
  if (draft.anchor !== routine.anchor) c.anchor = draft.anchor;
  if (draft.noteMode !== routine.noteMode) c.noteMode = draft.noteMode;
  if (draft.noteId !== routine.noteId) c.noteId = draft.noteId;
  if (draft.templateNoteId !== routine.templateNoteId) c.templateNoteId = draft.templateNoteId;
  if (draft.notesFolderId !== routine.notesFolderId) c.notesFolderId = draft.notesFolderId;
  return c;
}

export function hasChanges(changes: RoutineChanges): boolean {
  return Object.keys(changes).length > 0;
}

/** The weekday of a monthly "On the …" entry, for its label. */
export function entryWeekday(entry: string): number | null {
  return parseBydayEntry(entry)?.weekday ?? null;
}
