// The dialog's own texts: a range of dates, the last export or copy, and
// what it says while the log's notes load or when they can't be loaded.
import { localDateOf } from "../../../lib/dates/calendar";
import { formatDate } from "../../../lib/dates/format";
import type { WorkLogSettings } from "./ranges";

/** Two dates joined by " – ", the second with its year, in the user's date format. */
export const rangeText = (from: string, to: string): string => `${formatDate(from, { year: false })} – ${formatDate(to, { year: true })}`;

/** "Last exported" or "Last copied", its date (the year only when not this year), " for " and its range. */
export function lastActionText(last: NonNullable<WorkLogSettings["last"]>, today: string): string {
  const date = localDateOf(last.at);
  const when = formatDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) });
  return `${last.action === "export" ? "Last exported" : "Last copied"} ${when} for ${rangeText(last.from, last.to)}`;
}

export const notesLoadingText = (n: number): string => `Loading ${n === 1 ? "a note" : `${n.toLocaleString()} notes`}…`;

export const notesMissingText = (n: number): string =>
  `${n === 1 ? "A note isn’t" : `${n.toLocaleString()} notes aren’t`} on this device and can’t be loaded now. The file will say “(note not available offline)” instead; the times are complete.`;
