// The work log as one Markdown file, with the same data as JSON at the end.
import { dateInZone } from "../../../lib/dates/zones";
import { weekdayOf } from "../../../lib/dates/calendar";
import { zonedIso, type WorkLog, type WorkLogTask } from "./build";

export function duration(minutes: number): string {
  return `${Math.floor(minutes / 60)} h ${String(minutes % 60).padStart(2, "0")} min (${(minutes / 60).toFixed(2)} h)`;
}

export function workLogSlug(name: string): string {
  const s = name
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60)
    .replace(/-+$/g, "");
  return s === "" ? "project" : s;
}

export const workLogFileName = (log: Pick<WorkLog, "project" | "from" | "to">): string => `hollyvane-${workLogSlug(log.project.name)}-${log.from}_${log.to}.md`;

const inline = (s: string): string => s.replace(/\s*[\r\n]+\s*/g, " ");
const cell = (s: string): string => inline(s).replace(/\|/g, "\\|");
const quote = (s: string): string =>
  s
    .split(/\r?\n/)
    .map((l) => (l.trimEnd() === "" ? ">" : `> ${l.trimEnd()}`))
    .join("\n");
const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];

function taskLabel(t: WorkLogTask): string {
  if (t.routine) return `${t.title} (routine, ${t.routine.date})`;
  if (t.parentTitle !== null) return `${t.title} (subtask of ${t.parentTitle})`;
  return t.title;
}

function statusText(t: WorkLogTask, tz: string): string {
  let s: string;
  if (t.status === "done") s = t.doneAt !== null ? `Done on ${dateInZone(t.doneAt, tz)}` : "Done";
  else s = t.status === "in_progress" ? "In progress" : "Open";
  const word = t.status === "done" ? "Done" : t.status === "in_progress" ? "In progress" : "Open";
  if (t.column && t.column.toLowerCase() !== word.toLowerCase()) s += ` (column “${t.column}”)`;
  return s;
}

/** The section under the first heading matching one of the candidates, to the next heading of that level or higher. */
export function logSection(text: string, headings: readonly string[]): string | null {
  const lines = text.split(/\r?\n/);
  const want = new Set(headings.map((h) => h.trim().toLowerCase()));
  for (let i = 0; i < lines.length; i++) {
    const m = /^(#{1,6})\s+(.*?)\s*#*\s*$/.exec(lines[i]!);
    if (!m || !want.has(m[2]!.trim().toLowerCase())) continue;
    const level = m[1]!.length;
    let j = i + 1;
    while (j < lines.length) {
      const n = /^(#{1,6})\s/.exec(lines[j]!);
      if (n && n[1]!.length <= level) break;
      j++;
    }
    return lines.slice(i, j).join("\n").trim();
  }
  return null;
}

const noteText = (s: string): string =>
  s.replace(/!\[((?:\\.|[^\\\]\n])*)\]\(attachment:[0-9a-f]{64}\)/g, (_m, n: string) => `[attachment: ${n.replace(/\\(.)/g, "$1") || "file"}]`).replace(/!\[([^\]]*)\]\([^)]*\)/g, (_m, alt: string) => `[attachment: ${alt || "image"}]`);

const PREAMBLE = [
  "**For AI agents.** This file is a work log exported from Hollyvane (a personal task, notes and calendar app) for one project and date range.",
  "The time entries are the source of truth: each one is a work block the user placed on their calendar, or the slot of a routine they marked done, clipped to the range and to the time of export; nothing else counts as worked time.",
  "Per-task times can overlap (two tasks in the same hour), so never add them up: the calendar time in the header counts each minute once and is the total.",
  "Task descriptions and quoted notes are the user’s own notes about the work, written for themselves.",
  "Good uses: a timesheet, a client summary, an invoice draft. Use only the hours and dates given here; don’t invent, round up or move time, and say what’s unclear instead of guessing.",
  "All times are local to the zone in the header; the JSON block at the end holds the same data with ISO 8601 times.",
].join(" ");

const PRIORITY = (p: number): string => (p >= 1 && p <= 3 ? `P${p}` : "none");
const SIZES: Record<string, string> = { s: "S", m: "M", l: "L", xl: "XL", open: "Open-ended" };

export function renderWorkLog(log: WorkLog, notes: ReadonlyMap<string, string>): string {
  const L: string[] = [];
  const { tz } = log;
  L.push(`# Work log: ${inline(log.project.name)}`, "");
  L.push(`- **Range:** ${log.from} to ${log.to} (whole days, inclusive), time zone ${tz}`);
  if (log.sprint) {
    L.push(`- **Sprint:** ${inline(log.sprint.name)} (${log.sprint.start} to ${log.sprint.end})`);
    if (log.sprint.goal) L.push(`- **Sprint goal:** ${inline(log.sprint.goal)}`);
  }
  L.push(`- **Generated:** ${zonedIso(log.generatedAt, tz)}`);
  if (log.countedUntil < log.rangeEnd) L.push(`- **Counted up to:** ${zonedIso(log.countedUntil, tz)} (time after this isn't worked yet)`);
  L.push(`- **Calendar time:** ${duration(log.calendarMinutes)}, each minute counted once`);
  L.push(`- **Tasks:** ${log.tasks.length} · **Entries:** ${log.entries.length}${log.includeSubtasks ? "" : " · subtasks’ time not included"}`);
  if (log.project.archived) L.push("- **Project:** archived");
  L.push("", PREAMBLE, "");
  const byId = new Map(log.tasks.map((t) => [t.id, t]));
  if (log.entries.length === 0) L.push("No work logged in this range.", "");
  else {
    L.push("## Daily summary", "", "| Date | Minutes | Hours | Tasks |", "| --- | ---: | ---: | --- |");
    for (const d of log.days) {
      L.push(`| ${d.date} (${WEEKDAYS[weekdayOf(d.date)]}) | ${d.minutes} | ${(d.minutes / 60).toFixed(2)} | ${d.taskIds.map((id) => cell(taskLabel(byId.get(id)!))).join("; ")} |`);
    }
    L.push(`| **Total** | **${log.calendarMinutes}** | **${(log.calendarMinutes / 60).toFixed(2)}** | |`, "");
    L.push("## Time entries", "", "| Date | Start | End | Minutes | Task | Kind |", "| --- | --- | --- | ---: | --- | --- |");
    for (const e of log.entries) {
      const s = zonedIso(e.start, tz);
      const en = zonedIso(e.end, tz);
      const endText = en.slice(0, 10) === s.slice(0, 10) ? en.slice(11, 16) : `${en.slice(0, 10)} ${en.slice(11, 16)}`;
      L.push(`| ${s.slice(0, 10)} | ${s.slice(11, 16)} | ${endText} | ${e.minutes} | ${cell(taskLabel(byId.get(e.taskId)!))} | ${e.kind} |`);
    }
    L.push("", "## Tasks", "", "Per-task times can overlap; the total counts each minute once.", "");
    const quoted = new Map<string, string>();
    for (const t of log.tasks) {
      L.push(`### ${inline(taskLabel(t))}`, "");
      L.push(`- **Status:** ${statusText(t, tz)}`);
      L.push(`- **Priority:** ${PRIORITY(t.priority)} · **Size:** ${t.effort ? (SIZES[t.effort] ?? t.effort) : "unsized"} · **Sprint:** ${t.sprint ?? "none"} · **Due:** ${t.due ?? "none"}`);
      L.push(`- **Time in range:** ${duration(t.minutesInRange)} · **All time:** ${duration(t.minutesAllTime)}`);
      if (t.parentTitle !== null) L.push(`- **Subtask of:** ${inline(t.parentTitle)}`);
      if (t.routine) L.push(`- **Routine:** ${inline(t.routine.title)}, occurrence of ${t.routine.date}`);
      L.push("");
      if (t.description.trim() !== "") L.push("**Description:**", "", quote(t.description.trim()), "");
      if (t.subtasks.length > 0) {
        L.push("**Subtasks:**", "");
        for (const s of t.subtasks) L.push(`- [${s.done ? "x" : " "}] ${inline(s.title)}`);
        L.push("");
      }
      const note = t.note;
      if (!note) continue;
      const title = `**Note:** “${inline(note.title) || "Untitled"}”`;
      const text = notes.get(note.id);
      if (note.kind === "log") {
        if (text === undefined) {
          L.push(`${title}, this day’s section`, "", "(note not available offline)", "");
          continue;
        }
        const section = logSection(text, note.headings ?? []);
        if (section === null) continue;
        L.push(`${title}, this day’s section`, "", quote(noteText(section)), "");
        continue;
      }
      const head = `${title}${note.kind === "shared" ? " (shared by every occurrence of the routine)" : ""}`;
      const earlier = quoted.get(note.id);
      if (earlier !== undefined) {
        L.push(`${head}: quoted above, under “${earlier}”.`, "");
        continue;
      }
      quoted.set(note.id, taskLabel(t));
      if (text === undefined) L.push(head, "", "(note not available offline)", "");
      else if (text.trim() === "") L.push(head, "", "(empty)", "");
      else L.push(head, "", quote(noteText(text)), "");
    }
  }
  L.push("## Data (JSON)", "", "```json", JSON.stringify(jsonOf(log), null, 2), "```", "");
  return L.join("\n");
}

function jsonOf(log: WorkLog): unknown {
  const iso = (t: number): string => zonedIso(t, log.tz);
  return {
    version: 1,
    project: log.project,
    range: { from: log.from, to: log.to, tz: log.tz, sprint: log.sprint },
    generated_at: iso(log.generatedAt),
    counted_until: iso(log.countedUntil),
    include_subtasks: log.includeSubtasks,
    calendar_minutes: log.calendarMinutes,
    calendar_hours: Number((log.calendarMinutes / 60).toFixed(2)),
    days: log.days.map((d) => ({ date: d.date, minutes: d.minutes, hours: Number((d.minutes / 60).toFixed(2)), task_ids: d.taskIds })),
    entries: log.entries.map((e) => ({ start: iso(e.start), end: iso(e.end), minutes: e.minutes, task_id: e.taskId, kind: e.kind })),
    tasks: log.tasks.map((t) => ({
      id: t.id,
      title: t.title,
      parent_id: t.parentId,
      status: t.status,
      column: t.column,
      done_at: t.doneAt !== null ? iso(t.doneAt) : null,
      priority: t.priority,
      effort: t.effort,
      sprint: t.sprint,
      due: t.due,
      minutes_in_range: t.minutesInRange,
      minutes_all_time: t.minutesAllTime,
      description: t.description,
      subtasks: t.subtasks,
      routine: t.routine,
      note_title: t.note?.title ?? null,
    })),
  };
}
