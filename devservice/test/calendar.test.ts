import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type Caller, type TestService, TestSocket, request, startTestService } from "./helpers.js";

const WORK = "work@group.calendar.google.com";
const TEAM = "team#holidays@group.v.calendar.google.com";
const CALENDARS = [
  { id: WORK, summary: "Work", primary: true, writable: true, color: "#039be5", default_reminders: [{ minutes: 10, method: "popup" }] },
  { id: TEAM, summary: "Team", primary: false, writable: false, color: "#33b679" },
  { id: "home", summary: "Home", writable: true },
];

const event = (over: Record<string, unknown> = {}) => ({
  id: "e1",
  calendar_id: WORK,
  summary: "Standup",
  start: "2025-03-12T09:00:00+01:00",
  end: "2025-03-12T09:30:00+01:00",
  ...over,
});

const path = (cal: string, id: string) => `/api/calendar/events/${encodeURIComponent(cal)}/${encodeURIComponent(id)}`;

describe("the calendar endpoints and the fake Google", () => {
  let svc: TestService;
  let me: Caller;
  const sockets: TestSocket[] = [];

  beforeEach(async () => {
    svc = await startTestService();
    me = svc.desktop();
  });
  afterEach(async () => {
    for (const s of sockets.splice(0)) s.close();
    await svc.close();
  });

  const call = (method: string, p: string, body?: unknown) => svc.call(method, p, me, body);
  const control = (p: string, body: unknown) => request(svc.origin, "POST", `/__test/calendar/${p}`, {}, body);
  const connect = async () => {
    expect((await control("connect", { connected: true })).status).toBe(200);
    expect((await control("calendars", { calendars: CALENDARS })).status).toBe(200);
  };

  it("without Google: no calendars, events unavailable, and /me says so", async () => {
    expect((await call("GET", "/api/calendar/calendars")).body).toEqual([]);
    const events = await call("GET", "/api/calendar/events?from=2025-03-10&to=2025-03-16");
    expect([events.status, events.body]).toEqual([409, { error: "google_not_connected" }]);
    expect((await call("GET", "/api/me")).body.google).toEqual({ connected: false, email: null, needs_reauth: false, missing: [] });
    expect((await call("GET", "/api/calendar/status")).body).toEqual({ connected: false, last_sync_at: null, pending: 0, last_error: null });
  });

  it("lists the calendars as a bare array and reports the connection in /me", async () => {
    await connect();
    const list = await call("GET", "/api/calendar/calendars");
    expect(list.body.map((c: { id: string }) => c.id)).toEqual([WORK, TEAM, "home"]);
    expect(list.body[0]).toEqual(CALENDARS[0]);
    expect(list.body[2]).toEqual({ id: "home", summary: "Home", primary: false, writable: true });
    await control("connect", { connected: true, needs_reauth: true });
    expect((await call("GET", "/api/me")).body.google).toMatchObject({ connected: true, needs_reauth: true, email: svc.defaultAccount.email });
  });

  it("returns the events of both dates, with a day more on each side, and refuses odd ranges", async () => {
    await connect();
    await control("events", {
      events: [
        event({ id: "before", start: "2025-03-08T12:00:00Z", end: "2025-03-08T13:00:00Z" }),
        event({ id: "day-before", start: "2025-03-09T22:00:00Z", end: "2025-03-09T23:00:00Z" }),
        event({ id: "inside", own: { type: "task", id: "t1" } }),
        event({ id: "allday", all_day: true, start: "2025-03-16", end: "2025-03-17", recurring: true }),
        event({ id: "day-after", start: "2025-03-17T10:00:00Z", end: "2025-03-17T11:00:00Z" }),
        event({ id: "after", start: "2025-03-18T10:00:00Z", end: "2025-03-18T11:00:00Z" }),
      ],
    });
    const reply = await call("GET", "/api/calendar/events?from=2025-03-10&to=2025-03-16");
    expect(reply.status).toBe(200);
    expect(reply.body.events.map((e: { id: string }) => e.id)).toEqual(["day-before", "inside", "allday", "day-after"]);
    expect(reply.body.events[1]).toMatchObject({ own: { type: "task", id: "t1" }, recurring: false, description: "" });
    expect(reply.body.events[2]).toMatchObject({ all_day: true, recurring: true });
    for (const q of ["from=2025-03-10", "from=x&to=y", "from=2025-03-16&to=2025-03-10"]) {
      expect((await call("GET", `/api/calendar/events?${q}`)).status).toBe(400);
    }
  });

  it("patches an event: fields, another calendar, and the refusals", async () => {
    await connect();
    await control("events", {
      events: [event({ id: "a" }), event({ id: "ro", calendar_id: TEAM }), event({ id: "mine", own: { type: "block", id: "b1" } })],
    });
    const moved = await call("PATCH", path(WORK, "a"), { start: "2025-03-12T11:00:00+01:00", end: "2025-03-12T12:00:00+01:00", summary: "Later", calendar_id: "home" });
    expect(moved.status).toBe(200);
    expect(moved.body).toMatchObject({ id: "a", calendar_id: "home", summary: "Later", start: "2025-03-12T11:00:00+01:00" });
    expect((await call("PATCH", path(WORK, "a"), { summary: "x" })).status).toBe(404);
    const allDay = await call("PATCH", path("home", "a"), { all_day: true, start: "2025-03-12", end: "2025-03-15", reminders: null });
    expect(allDay.body).toMatchObject({ all_day: true, start: "2025-03-12", end: "2025-03-15", reminders: null });

    const refusals: [string, unknown, number, string][] = [
      [path(TEAM, "ro"), { summary: "x" }, 403, "read_only"],
      [path(WORK, "mine"), { summary: "x" }, 409, "hollyvane_owned"],
      [path(WORK, "nope"), { summary: "x" }, 404, "not_found"],
      [path("home", "a"), { calendar_id: TEAM }, 403, "read_only"],
      [path("home", "a"), { calendar_id: "unknown" }, 400, "calendar_id must name one of the calendars"],
      [path("home", "a"), { all_day: false }, 400, "a timed event takes date-times"],
      [path("home", "a"), { summary: 5 }, 400, "summary must be text"],
      [path("home", "a"), { reminders: [{ minutes: -1, method: "popup" }] }, 400, "reminders must be a list of at most 5 reminders, or null"],
    ];
    for (const [p, body, status, error] of refusals) {
      const reply = await call("PATCH", p, body);
      expect([p, reply.status, reply.body.error]).toEqual([p, status, error]);
    }
    await control("connect", { connected: false });
    expect((await call("PATCH", path("home", "a"), { summary: "x" })).body).toEqual({ error: "google_not_connected" });
  });

  it("deletes an event with no body; a second delete finds nothing", async () => {
    await connect();
    await control("events", { events: [event()] });
    const gone = await call("DELETE", path(WORK, "e1"));
    expect([gone.status, gone.text]).toEqual([204, ""]);
    expect((await call("DELETE", path(WORK, "e1"))).status).toBe(404);
  });

  it("reports and refreshes the sync status, and can say it does not sync calendars", async () => {
    await connect();
    await request(svc.origin, "POST", "/__test/calendar/status", {}, { pending: 3, last_error: "quota", last_sync_at: 1_700_000_000 });
    expect((await call("GET", "/api/calendar/status")).body).toEqual({ connected: true, last_sync_at: 1_700_000_000, pending: 3, last_error: "quota" });
    const refreshed = await call("POST", "/api/calendar/refresh");
    expect(refreshed.body).toMatchObject({ connected: true, pending: 0 });
    expect(refreshed.body.last_sync_at).toBeGreaterThan(1_700_000_000);
    await request(svc.origin, "POST", "/__test/calendar/status", {}, { unsupported: true });
    expect((await call("GET", "/api/calendar/status")).status).toBe(404);
  });

  it("sends calendar news to the account's sockets on every change", async () => {
    const s = await TestSocket.open(svc.origin);
    sockets.push(s);
    s.send({ type: "auth", token: me.token });
    await s.until((f) => f.length === 1);
    await connect();
    await control("events", { events: [event()] });
    await call("PATCH", path(WORK, "e1"), { calendar_id: "home" });
    await call("DELETE", path("home", "e1"));
    await s.until((f) => f.length === 6);
    const news = s.frames.slice(1).map((f: { type: string; calendars: string[]; list: boolean; at: unknown }) => {
      expect(f.type).toBe("calendar-events");
      expect(typeof f.at).toBe("number");
      return [f.calendars, f.list];
    });
    expect(news).toEqual([
      [[], true],
      [[WORK, TEAM, "home"], true],
      [[WORK], false],
      [[WORK, "home"], false],
      [["home"], false],
    ]);
  });

  it("answers the desktop's cross-origin PATCH preflight", async () => {
    const res = await fetch(svc.origin + path(WORK, "e1"), {
      method: "OPTIONS",
      headers: { Origin: "hollyvane://localhost", "Access-Control-Request-Method": "PATCH", "Access-Control-Request-Headers": "authorization, content-type" },
    });
    expect(res.status).toBe(204);
    expect(res.headers.get("access-control-allow-methods")).toContain("PATCH");
  });

  it("refuses the test controls' odd input", async () => {
    expect((await control("connect", { connected: "yes" })).status).toBe(400);
    expect((await control("calendars", { calendars: [{ summary: "no id" }] })).status).toBe(400);
    await connect();
    expect((await control("events", { events: [event({ calendar_id: "nope" })] })).status).toBe(400);
    expect((await control("events", { events: [{ id: "x", calendar_id: WORK }] })).status).toBe(400);
  });
});
