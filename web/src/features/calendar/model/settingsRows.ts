// The texts of the calendar rows of the Settings page: the default
// calendar's choices and the Google sync status lines.
import { isHttpError } from "../../../core/api/errors";
import { formatDate, formatTime } from "../../../lib/dates/format";
import { localDateOf } from "../../../lib/dates/calendar";
import { primaryCalendar } from "../../tasks";
import type { CalendarStatus, GoogleCalendar } from "./google";

export const NO_CALENDARS_HINT = "Listed once Google is connected.";

export interface CalendarOption {
  value: string | null;
  label: string;
}

/** The "Default calendar" select: Primary first, then the writable calendars, and a chosen one that is not among them. */
export function defaultCalendarOptions(calendars: readonly GoogleCalendar[], chosen: string | null): CalendarOption[] {
  const primary = primaryCalendar(calendars);
  const out: CalendarOption[] = [{ value: null, label: primary ? `Primary (${primary.summary || primary.id})` : "Primary" }];
  const writable = calendars.filter((c) => c.writable);
  for (const c of writable) {
    if (c.id === primary?.id && c.id !== chosen) continue;
    out.push({ value: c.id, label: c.summary || c.id });
  }
  if (chosen !== null && !writable.some((c) => c.id === chosen)) out.push({ value: chosen, label: `${chosen} (unavailable)` });
  return out;
}

export type SyncRowState = { kind: "offline" } | { kind: "failed"; error: unknown } | { kind: "status"; status: CalendarStatus } | { kind: "loading" };

export interface SyncLine {
  text: string;
  /** "Connect it in Account" follows. */
  connect?: boolean;
}

function dateTime(ms: number): string {
  const d = new Date(ms);
  return `${formatDate(localDateOf(ms), { year: true })} ${formatTime(d.getHours(), d.getMinutes())}`;
}

/** The lines of the "Google Calendar" row. */
export function calendarSyncLines(state: SyncRowState): SyncLine[] {
  if (state.kind === "loading") return [];
  if (state.kind === "offline") return [{ text: "Not available offline. Changes above sync when you’re back." }];
  if (state.kind === "failed") {
    if (isHttpError(state.error) && state.error.status === 404) return [{ text: "This server doesn’t sync calendars yet." }];
    const reason = isHttpError(state.error) ? state.error.message : "Can’t reach the server.";
    return [{ text: `Couldn’t load the status: ${reason}` }];
  }
  const s = state.status;
  const lines: SyncLine[] = s.connected
    ? [{ text: `Connected · last sync ${s.lastSyncAt === null ? "never" : dateTime(s.lastSyncAt)}` }]
    : [{ text: "Google isn’t connected.", connect: true }];
  if (s.pending > 0) lines.push({ text: `${s.pending} ${s.pending === 1 ? "change" : "changes"} waiting to go to Google.` });
  if (s.lastError) lines.push({ text: `Last error: ${s.lastError}` });
  return lines;
}
