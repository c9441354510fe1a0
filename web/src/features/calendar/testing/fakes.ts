// Test doubles for the calendar: storage in memory and a calendar client
// whose replies the test hands out one by one.
import type { CalendarApi } from "../model/api";
import type { NamedStorage } from "../model/accountStorage";
import type { CalendarStatus, EventsReply, GoogleCalendar, GoogleEvent } from "../model/google";

export function memoryStorage(scope = "acc-1"): NamedStorage & { data: Map<string, string>; setScope(s: string): void } {
  const data = new Map<string, string>();
  let current = scope;
  return {
    data,
    read: (name) => data.get(`${current}/${name}`) ?? null,
    write: (name, value) => void data.set(`${current}/${name}`, value),
    remove: (name) => void data.delete(`${current}/${name}`),
    scope: () => current,
    setScope: (s) => {
      current = s;
    },
  };
}

interface Pending<T> {
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

/** A client whose calls wait until the test answers them, in order. */
export class ControlledApi implements CalendarApi {
  readonly calls: { method: string; args: unknown[] }[] = [];
  private readonly waiting: Pending<unknown>[] = [];

  private call<T>(method: string, ...args: unknown[]): Promise<T> {
    this.calls.push({ method, args });
    return new Promise<T>((resolve, reject) => {
      this.waiting.push({ resolve: resolve as (v: unknown) => void, reject });
    });
  }

  calendars = (): Promise<GoogleCalendar[]> => this.call("calendars");
  events = (from: string, to: string): Promise<EventsReply> => this.call("events", from, to);
  patchEvent = (calendarId: string, eventId: string, patch: unknown): Promise<GoogleEvent | null> =>
    this.call("patchEvent", calendarId, eventId, patch);
  deleteEvent = (calendarId: string, eventId: string): Promise<null> => this.call("deleteEvent", calendarId, eventId);
  refresh = (): Promise<CalendarStatus> => this.call("refresh");
  status = (): Promise<CalendarStatus> => this.call("status");

  get pending(): number {
    return this.waiting.length;
  }

  /** Answers the oldest waiting call (or the one at `index`). */
  answer(value: unknown, index = 0): void {
    const [p] = this.waiting.splice(index, 1);
    if (!p) throw new Error("no call is waiting");
    p.resolve(value);
  }

  fail(error: unknown, index = 0): void {
    const [p] = this.waiting.splice(index, 1);
    if (!p) throw new Error("no call is waiting");
    p.reject(error);
  }
}

export function googleEvent(over: Partial<GoogleEvent> = {}): GoogleEvent {
  return {
    id: "e1",
    calendar_id: "work@example.com",
    summary: "Standup",
    description: "",
    start: "2025-03-10T09:00:00+01:00",
    end: "2025-03-10T09:30:00+01:00",
    all_day: false,
    recurring: false,
    own: null,
    ...over,
  };
}
