// Reading RRULE text from imports. Anything the routine rule cannot hold
// exactly makes the whole text unsupported, so an import never silently
// changes when a task repeats.
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { normalizeRule, type RoutineRule } from "./rule";

function numberPart(value: string): number {
  return /^[+-]?\d+$/.test(value) ? Number(value) : Number.NaN;
}

/** A routine rule from RRULE text, or null when the text holds anything unsupported. */
export function parseRRule(text: string): RoutineRule | null {
  let body = text.trim();
  if (body.toUpperCase().startsWith("RRULE:")) body = body.slice(6);
  const raw: Record<string, unknown> = {};
  const given = new Set<string>();
  for (const part of body.split(";")) {
    if (part.trim() === "") continue;
    const eq = part.indexOf("=");
    const name = (eq < 0 ? part : part.slice(0, eq)).trim().toUpperCase();
    const value = (eq < 0 ? "" : part.slice(eq + 1)).trim().toUpperCase();
    if (name === "") continue;
    if (given.has(name)) return null; // a repeated part cannot be honoured twice
    given.add(name);
    switch (name) {
      case "FREQ":
        raw.freq = value.toLowerCase();
        break;
      case "INTERVAL":
        raw.interval = numberPart(value);
        break;
      case "BYMONTHDAY":
        raw.bymonthday = numberPart(value);
        break;
      case "COUNT":
        raw.count = numberPart(value);
        break;
      case "BYDAY":
        raw.byday = value.split(",").map((d) => d.trim());
        break;
      case "UNTIL": {
        const m = /^(\d{4})(\d{2})(\d{2})/.exec(value);
        raw.until = m ? `${m[1]}-${m[2]}-${m[3]}` : value;
        break;
      }
      case "WKST":
        if (value !== "MO") return null;
        break;
      default:
        return null;
    }
  }
  const rule = normalizeRule(raw);
  if (!rule) return null;
  // Refuse when normalising dropped or changed a part the text gave.
  if (given.has("INTERVAL") && rule.interval !== raw.interval) return null;
  if (given.has("BYMONTHDAY") && rule.bymonthday !== raw.bymonthday) return null;
  if (given.has("COUNT") && rule.count !== raw.count) return null;
  if (given.has("UNTIL") && (!isCalendarDate(raw.until) || rule.until !== raw.until)) return null;
  if (given.has("BYDAY")) {
    const kept = new Set(rule.byday ?? []);
    for (const entry of raw.byday as string[]) {
      if (!kept.has(entry.replace(/^\+/, ""))) return null;
    }
  }
  return rule;
}
