import { apiError, badRequest, notFound } from "../http/errors.js";
import { isRecordId } from "../util/ids.js";

/** A reminder as Google keeps it: minutes before the start and a method. */
export interface Reminder {
  minutes: number;
  method: "popup" | "email";
}

export interface FakeCalendar {
  id: string;
  summary: string;
  primary: boolean;
  writable: boolean;
  color?: string;
  default_reminders?: Reminder[];
}

export interface FakeEvent {
  id: string;
  calendar_id: string;
  summary: string;
  description: string;
  /** All-day: "YYYY-MM-DD"; timed: a date-time with an offset. */
  start: string;
  /** All-day: exclusive. */
  end: string;
  all_day: boolean;
  recurring: boolean;
  html_link?: string;
  /** Absent: the calendar's defaults. */
  reminders?: Reminder[] | null;
  /** The Hollyvane record this event mirrors. */
  own: { type: string; id: string } | null;
}

export interface CalendarStatus {
  connected: boolean;
  last_sync_at: number | null;
  pending: number;
  last_error: string | null;
}

/** One account's Google, as far as the calendar endpoints see it. */
export interface FakeAccount {
  connected: boolean;
  needsReauth: boolean;
  /** `/calendar/status` answers 404, as a server that does not sync calendars. */
  noStatus: boolean;
  calendars: FakeCalendar[];
  events: Map<string, FakeEvent>;
  pending: number;
  lastError: string | null;
  lastSyncAt: number | null;
}

export type CalendarNewsSender = (accountId: string, calendars: string[], list: boolean) => void;

const DAY = 86_400_000;
const DATE = /^\d{4}-\d{2}-\d{2}$/;

const eventKey = (calendarId: string, eventId: string): string => JSON.stringify([calendarId, eventId]);

function isDate(value: unknown): value is string {
  return typeof value === "string" && DATE.test(value) && !Number.isNaN(Date.parse(`${value}T00:00:00Z`));
}

function isDateTime(value: unknown): value is string {
  return typeof value === "string" && !DATE.test(value) && !Number.isNaN(Date.parse(value));
}

function readReminders(value: unknown): Reminder[] | null | undefined {
  if (value === null) return null;
  if (!Array.isArray(value) || value.length > 5) return undefined;
  const out: Reminder[] = [];
  for (const r of value) {
    if (typeof r !== "object" || r === null) return undefined;
    const { minutes, method } = r as { minutes?: unknown; method?: unknown };
    if (typeof minutes !== "number" || !Number.isInteger(minutes) || minutes < 0 || minutes > 40320) return undefined;
    if (method !== "popup" && method !== "email") return undefined;
    out.push({ minutes, method });
  }
  return out;
}

/** The [start, end) of an event in ms: all-day dates read as UTC days. */
function span(e: FakeEvent): [number, number] {
  if (e.all_day) {
    const start = Date.parse(`${e.start.slice(0, 10)}T00:00:00Z`);
    const end = Date.parse(`${e.end.slice(0, 10)}T00:00:00Z`);
    return [start, Math.max(end, start + DAY)];
  }
  const start = Date.parse(e.start);
  return [start, Math.max(start, Date.parse(e.end))];
}

/**
 * A Google per account: its calendars and events, its connection, and its sync status.
 * Every change of events or calendars is announced as calendar news to the account's
 * sockets. Kept in memory: a restart forgets it.
 */
export class FakeGoogle {
  private readonly accounts = new Map<string, FakeAccount>();

  constructor(
    private readonly now: () => number,
    private readonly news: CalendarNewsSender,
  ) {}

  account(accountId: string): FakeAccount {
    let a = this.accounts.get(accountId);
    if (!a) {
      a = {
        connected: false,
        needsReauth: false,
        noStatus: false,
        calendars: [],
        events: new Map(),
        pending: 0,
        lastError: null,
        lastSyncAt: null,
      };
      this.accounts.set(accountId, a);
    }
    return a;
  }

  // ---- What the app reads and writes -----------------------------------------------

  calendars(accountId: string): FakeCalendar[] {
    const a = this.account(accountId);
    return a.connected ? a.calendars.map((c) => ({ ...c })) : [];
  }

  /**
   * Events overlapping the two local dates, both included. The dates carry no zone, so
   * a day more is returned on each side: the client keeps what falls in its range.
   */
  events(accountId: string, from: string, to: string): { events: FakeEvent[]; synced_at: number | null } {
    if (!isDate(from) || !isDate(to) || to < from) throw badRequest("from and to must be dates, from not after to");
    const a = this.connectedAccount(accountId);
    const lo = Date.parse(`${from}T00:00:00Z`) - DAY;
    const hi = Date.parse(`${to}T00:00:00Z`) + 2 * DAY;
    const events = [...a.events.values()]
      .filter((e) => {
        const [start, end] = span(e);
        return start < hi && (end > lo || (end === start && start >= lo));
      })
      .sort((x, y) => span(x)[0] - span(y)[0] || x.id.localeCompare(y.id))
      .map((e) => structuredClone(e));
    return { events, synced_at: a.lastSyncAt };
  }

  patch(accountId: string, calendarId: string, eventId: string, body: Record<string, unknown>): FakeEvent {
    const a = this.connectedAccount(accountId);
    const event = this.writableEvent(a, calendarId, eventId);
    const next: FakeEvent = structuredClone(event);
    if ("summary" in body) {
      if (typeof body.summary !== "string") throw badRequest("summary must be text");
      next.summary = body.summary;
    }
    if ("description" in body) {
      if (typeof body.description !== "string") throw badRequest("description must be text");
      next.description = body.description;
    }
    if ("all_day" in body) {
      if (typeof body.all_day !== "boolean") throw badRequest("all_day must be true or false");
      next.all_day = body.all_day;
    }
    if ("start" in body) {
      if (typeof body.start !== "string") throw badRequest("start must be text");
      next.start = body.start;
    }
    if ("end" in body) {
      if (typeof body.end !== "string") throw badRequest("end must be text");
      next.end = body.end;
    }
    const times = next.all_day ? isDate(next.start) && isDate(next.end) : isDateTime(next.start) && isDateTime(next.end);
    if (!times) throw badRequest(next.all_day ? "an all-day event takes dates" : "a timed event takes date-times");
    if ("reminders" in body) {
      const reminders = readReminders(body.reminders);
      if (reminders === undefined) throw badRequest("reminders must be a list of at most 5 reminders, or null");
      next.reminders = reminders;
    }
    const changed = [calendarId];
    if ("calendar_id" in body && body.calendar_id !== calendarId) {
      const target = typeof body.calendar_id === "string" ? a.calendars.find((c) => c.id === body.calendar_id) : undefined;
      if (!target) throw badRequest("calendar_id must name one of the calendars");
      if (!target.writable) throw apiError(403, "read_only");
      next.calendar_id = target.id;
      changed.push(target.id);
    }
    a.events.delete(eventKey(calendarId, eventId));
    a.events.set(eventKey(next.calendar_id, next.id), next);
    this.news(accountId, changed, false);
    return structuredClone(next);
  }

  remove(accountId: string, calendarId: string, eventId: string): void {
    const a = this.connectedAccount(accountId);
    this.writableEvent(a, calendarId, eventId);
    a.events.delete(eventKey(calendarId, eventId));
    this.news(accountId, [calendarId], false);
  }

  status(accountId: string): CalendarStatus {
    const a = this.account(accountId);
    if (a.noStatus) throw notFound();
    return { connected: a.connected, last_sync_at: a.lastSyncAt, pending: a.pending, last_error: a.lastError };
  }

  /** A sync with Google: everything waiting goes out, the sync time moves on. */
  refresh(accountId: string): CalendarStatus {
    const a = this.account(accountId);
    if (a.noStatus) throw notFound();
    if (a.connected) {
      a.pending = 0;
      a.lastSyncAt = Math.floor(this.now() / 1000);
    }
    return this.status(accountId);
  }

  google(accountId: string): { connected: boolean; needs_reauth: boolean } {
    const a = this.account(accountId);
    return { connected: a.connected, needs_reauth: a.needsReauth };
  }

  /**
   * The person allowed access on the consent page. An account without calendars gets
   * the two a new Google account has: its own, named by its address, and a read-only
   * holiday calendar.
   */
  grant(accountId: string, email: string): void {
    const a = this.account(accountId);
    a.connected = true;
    a.needsReauth = false;
    if (a.calendars.length === 0) {
      a.calendars = [
        {
          id: email,
          summary: email,
          primary: true,
          writable: true,
          color: "#039be5",
          default_reminders: [{ minutes: 10, method: "popup" }],
        },
        { id: "holidays@group.v.calendar.google.com", summary: "Holidays", primary: false, writable: false, color: "#0b8043" },
      ];
    }
    this.news(accountId, a.calendars.map((c) => c.id), true);
  }

  // ---- What tests set up ------------------------------------------------------------

  setConnection(accountId: string, connected: boolean, needsReauth = false): void {
    const a = this.account(accountId);
    a.connected = connected;
    a.needsReauth = needsReauth;
    this.news(accountId, a.calendars.map((c) => c.id), true);
  }

  setCalendars(accountId: string, calendars: FakeCalendar[]): void {
    const a = this.account(accountId);
    a.calendars = calendars.map((c) => ({ ...c }));
    this.news(accountId, a.calendars.map((c) => c.id), true);
  }

  /** Adds or replaces events; each needs an id and the id of one of the calendars. */
  putEvents(accountId: string, events: FakeEvent[]): void {
    const a = this.account(accountId);
    const changed = new Set<string>();
    for (const e of events) {
      if (!a.calendars.some((c) => c.id === e.calendar_id)) throw badRequest(`no calendar ${e.calendar_id}`);
      a.events.set(eventKey(e.calendar_id, e.id), structuredClone(e));
      changed.add(e.calendar_id);
    }
    this.news(accountId, [...changed], false);
  }

  removeEvent(accountId: string, calendarId: string, eventId: string): boolean {
    const a = this.account(accountId);
    const gone = a.events.delete(eventKey(calendarId, eventId));
    if (gone) this.news(accountId, [calendarId], false);
    return gone;
  }

  setStatus(accountId: string, status: Partial<Pick<FakeAccount, "pending" | "lastError" | "lastSyncAt" | "noStatus">>): void {
    Object.assign(this.account(accountId), status);
  }

  private connectedAccount(accountId: string): FakeAccount {
    const a = this.account(accountId);
    if (!a.connected) throw apiError(409, "google_not_connected");
    return a;
  }

  private writableEvent(a: FakeAccount, calendarId: string, eventId: string): FakeEvent {
    if (!isRecordId(calendarId) || !isRecordId(eventId)) throw badRequest("malformed calendar or event id");
    const event = a.events.get(eventKey(calendarId, eventId));
    if (!event) throw notFound("not_found");
    const calendar = a.calendars.find((c) => c.id === calendarId);
    if (!calendar?.writable) throw apiError(403, "read_only");
    // The client edits the record instead; the service mirrors it here.
    if (event.own) throw apiError(409, "hollyvane_owned");
    return event;
  }
}
