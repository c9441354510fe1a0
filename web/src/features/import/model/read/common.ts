// What several readers share: an empty bundle, reading a file's text, ISO
// instants, repeats written in words and the repeat cleanup.
import { parseQuickAdd, repeatToRule, type QuickAddFeature, type RoutineRule } from "../../../tasks";
import { ImportError } from "../archive/importError";
import { TOO_LARGE } from "../archive/limits";
import type { ImportFile } from "../archive/openFiles";
import { addCount, type ImportBundle, type ImportCount, type ImportSourceId, type ImportTask } from "../bundle";
import type { DateTime } from "./dates";
import { wallIn } from "./helpers";

export function emptyBundle(source: ImportSourceId): ImportBundle {
  return { source, projects: [], tasks: [], folders: [], notes: [], files: [], skipped: [], notices: [] };
}

/** One task turn, so a long reading leaves the page responsive. */
export const pause = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

/** Notes read between pauses: 200 of a vault took up to a fifth of a second. */
export const NOTES_PER_PAUSE = 100;

/** The file's text, or null when the entry can't be read; going over the whole import's cap stops the reading. */
export async function readText(file: ImportFile): Promise<string | null> {
  try {
    return await file.text();
  } catch (error) {
    if (error instanceof ImportError && error.message === TOO_LARGE) throw error;
    return null;
  }
}

/** Files whose texts are read ahead of the one being converted. */
export const READ_AHEAD = 16;

/**
 * Reads the files' texts in the order asked for, each once, starting the
 * next few meanwhile: reads of ZIP entries wait on the file and the
 * inflater, and overlapped they take a fraction of the time.
 */
export function textsAhead(files: readonly ImportFile[], ahead = READ_AHEAD): (index: number) => Promise<string | null> {
  const started = new Map<number, Promise<string | null>>();
  const start = (i: number): Promise<string | null> => {
    let text = started.get(i);
    if (!text) {
      text = readText(files[i]!);
      started.set(i, text);
    }
    return text;
  };
  return (index) => {
    // One read ahead may stop the reading (over the cap); the one awaited reports it.
    for (let i = index + 1; i <= Math.min(files.length - 1, index + ahead); i++) start(i).catch(() => undefined);
    const text = start(index);
    started.delete(index);
    return text;
  };
}

/** Milliseconds since the epoch of "YYYY-MM-DD(T| )HH:MM[:SS[.f]](Z|±HH:MM|±HHMM)"; null otherwise. */
export function parseIsoInstant(text: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})$/i.exec(text.trim());
  if (!m) return null;
  const [y, mo, d, h, mi] = [+m[1]!, +m[2]!, +m[3]!, +m[4]!, +m[5]!];
  const s = m[6] === undefined ? 0 : +m[6];
  if (mo < 1 || mo > 12 || d < 1 || d > new Date(Date.UTC(y, mo, 0)).getUTCDate() || h > 23 || mi > 59 || s > 59) return null;
  const ms = m[7] === undefined ? 0 : Math.round(Number(`0.${m[7]}`) * 1000);
  let offset = 0;
  const zone = m[8]!;
  if (zone.toUpperCase() !== "Z") {
    const digits = zone.replace(":", "");
    offset = (digits[0] === "-" ? -1 : 1) * (Number(digits.slice(1, 3)) * 60 + Number(digits.slice(3, 5)));
  }
  return Date.UTC(y, mo - 1, d, h, mi, s, ms) - offset * 60_000;
}

/** An instant as date and wall time in a zone (the device's when the zone is unknown). */
export function instantIn(ms: number, zone: string): DateTime {
  try {
    return wallIn(zone, ms);
  } catch {
    return wallIn(undefined, ms);
  }
}

export interface RepeatText {
  due: string;
  time: string | null;
  rule: RoutineRule | null;
  anchor: "due" | "done";
}

const ORDINAL_WEEKDAY =
  /\b(\d+(st|nd|rd|th)|first|second|third|fourth|fifth|last)\s+(mon|tue|wed|thu|fri|sat|sun|weekday|workday|week day|work day)/;
const OFF: ReadonlySet<QuickAddFeature> = new Set(["priority", "effort", "noxp", "project", "duration"]);

/** A due text in words ("every monday", "tomorrow at 9am"); null when anything else is in it. */
export function parseRepeatText(text: string, today: string): RepeatText | null {
  const lower = text.trim().toLowerCase();
  if (lower === "" || ORDINAL_WEEKDAY.test(lower)) return null;
  // A leading word keeps a one-word repeat ("daily") from being read as a title.
  const read = parseQuickAdd(`· ${lower}`, today, "00:00", OFF);
  if (read.title.replace(/^·/, "").trim() !== "") return null;
  if (read.due === null && read.time === null && read.repeat === null) return null;
  const due = read.due ?? today;
  return {
    due,
    time: read.time,
    rule: read.repeat ? repeatToRule(read.repeat, due) : null,
    anchor: read.repeat?.from === "done" ? "done" : "due",
  };
}

/** Done tasks don't repeat; routines have no subtasks, so a repeat in a tree is imported once. */
export function cleanRepeats(tasks: ImportTask[], notices: ImportCount[], sourceName: string): void {
  const parents = new Set(tasks.map((t) => t.parentKey).filter((k): k is string => k !== null));
  for (const task of tasks) {
    if (task.rule === null) continue;
    if (task.done) {
      task.rule = null;
      task.repeatText = null;
      continue;
    }
    const what = task.parentKey !== null ? "repeating subtasks" : parents.has(task.key) ? "repeating tasks with subtasks" : null;
    if (what === null) continue;
    const line = `Repeats in ${sourceName}${task.repeatText ? `: ${task.repeatText}` : ""} (imported once).`;
    task.description = task.description === "" ? line : `${task.description}\n\n${line}`;
    task.rule = null;
    task.repeatText = null;
    task.anchor = "due";
    addCount(notices, what, "imported once, without the repeat (routines have no subtasks)");
  }
}

/** The instant at which the wall clock in `zone` shows this date and time. */
export function instantOfWall(date: string, time: string, zone: string): number {
  const utc = (d: string, t: string): number => Date.UTC(+d.slice(0, 4), +d.slice(5, 7) - 1, +d.slice(8, 10), +t.slice(0, 2), +t.slice(3, 5));
  const wanted = utc(date, time);
  let instant = wanted;
  for (let round = 0; round < 2; round++) {
    const seen = instantIn(instant, zone);
    instant += wanted - utc(seen.date, seen.time ?? "00:00");
  }
  return instant;
}

/**
 * Text from the source that already looks like an import placeholder gets a
 * Markdown escape, so the import keeps it as the words it was instead of
 * replacing it.
 */
export function keepPlaceholderText(text: string): string {
  if (!text.includes("import-")) return text;
  return text.replace(/\[\[import-note:/g, "[\\[import-note:").replace(/\{\{import-task:/g, "{\\{import-task:").replace(/\]\(import-file:/g, "]\\(import-file:");
}
