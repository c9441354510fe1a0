// Small helpers the readers and the engine share: names, keys, text cuts,
// column kinds and moving a wall time between time zones.
import type { DateTime } from "./dates";

export const TEXT_MAX = 48_000;

/** Trims the name (or "Untitled") and numbers it until new; records it. */
export function uniqueImportName(taken: Set<string>, name: string): string {
  const base = name.trim() || "Untitled";
  let out = base;
  for (let n = 2; taken.has(out.toLowerCase()); n++) out = `${base} ${n}`;
  taken.add(out.toLowerCase());
  return out;
}

/** Keys made unique by use: the key, then key~2, key~3, … */
export function importKeyMaker(): { make(key: string): string } {
  const uses = new Map<string, number>();
  return {
    make(key) {
      const n = (uses.get(key) ?? 0) + 1;
      uses.set(key, n);
      return n === 1 ? key : `${key}~${n}`;
    },
  };
}

/** The non-blank parts, trimmed, a blank line between them. */
export function joinParagraphs(parts: readonly (string | null | undefined)[]): string {
  return parts
    .map((p) => (p ?? "").trim())
    .filter((p) => p !== "")
    .join("\n\n");
}

/** A record field cut to 48000 characters, saying how long it was. */
export function cutText(text: string): string {
  if (text.length <= TEXT_MAX) return text;
  return `${text.slice(0, TEXT_MAX)}\n\n… (cut short on import: it was ${Math.round(text.length / 1000)} KB)`;
}

export type ColumnKind = "todo" | "doing" | "done";

const DONE = new Set(["done", "complete", "completed", "finished", "closed", "shipped", "resolved", "archived", "✅", "✔"]);
const TODO = new Set(["not started", "to do", "todo", "backlog", "open", "new", "later", "next", "planned", "idea", "ideas"]);
const DOING = ["progress", "doing", "started", "review", "active", "blocked", "waiting", "testing"];

export function columnKind(status: string): ColumnKind {
  const s = status.trim().toLowerCase().replace(/\uFE0F/g, "");
  if (DONE.has(s)) return "done";
  if (TODO.has(s)) return "todo";
  if (DOING.some((w) => s.includes(w))) return "doing";
  return "todo";
}

// Making a formatter is slow next to using one: one per zone, kept.
const formatters = new Map<string, Intl.DateTimeFormat | null>();

function formatterOf(zone: string | undefined): Intl.DateTimeFormat | null {
  const key = zone ?? "";
  let f = formatters.get(key);
  if (f === undefined) {
    try {
      f = new Intl.DateTimeFormat("en-CA", {
        timeZone: zone,
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
        hour: "2-digit",
        minute: "2-digit",
        hourCycle: "h23",
      });
    } catch {
      f = null;
    }
    // Zone names come from the export: keep the cache small whatever they hold.
    if (formatters.size >= 100) formatters.clear();
    formatters.set(key, f);
  }
  return f;
}

const validZone = (zone: string): boolean => formatterOf(zone) !== null;

export function wallIn(zone: string | undefined, ms: number): { date: string; time: string } {
  const format = formatterOf(zone);
  if (format === null) throw new RangeError(`Unknown time zone ${zone ?? ""}`);
  const parts = format.formatToParts(ms);
  const get = (type: string): string => parts.find((p) => p.type === type)?.value ?? "00";
  const hour = get("hour") === "24" ? "00" : get("hour");
  return { date: `${get("year")}-${get("month")}-${get("day")}`, time: `${hour}:${get("minute")}` };
}

const asUtc = (date: string, time: string): number => Date.UTC(+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10), +time.slice(0, 2), +time.slice(3, 5));

/** A wall time in `fromZone` written again in the device's zone; unchanged for an unknown or the same zone. */
export function zonedToDevice(at: DateTime, fromZone: string, deviceZone = Intl.DateTimeFormat().resolvedOptions().timeZone): DateTime {
  if (at.time === null || !fromZone || fromZone === deviceZone || !validZone(fromZone)) return at;
  const wanted = asUtc(at.date, at.time);
  // Two rounds of offset correction find the instant whose wall time in that zone is the one given.
  let instant = wanted;
  for (let round = 0; round < 2; round++) {
    const seen = wallIn(fromZone, instant);
    instant += wanted - asUtc(seen.date, seen.time);
  }
  return wallIn(deviceZone, instant);
}
