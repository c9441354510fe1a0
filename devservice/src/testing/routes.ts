import type { IncomingMessage } from "node:http";
import { isObject, readJson } from "../http/body.js";
import { badRequest } from "../http/errors.js";
import type { Router } from "../http/router.js";
import { isName, isRecordId } from "../util/ids.js";
import type { SignupSettings } from "../account/signup.js";
import type { RestoreTo, TestControls } from "./controls.js";
import type { FakeCalendar, FakeEvent, Reminder } from "../calendar/fakeGoogle.js";
import { defaultFailBody } from "./intercepts.js";

const PREFIX = "/__test";

/** The HTTP face of the test controls. Registered only when test controls are on. */
export function testRoutes(router: Router, c: TestControls): void {
  const body = async (req: IncomingMessage): Promise<Record<string, unknown>> => {
    const b = await readJson(req, 16 * 1024 * 1024);
    if (b === null) return {};
    if (!isObject(b)) throw badRequest("request body must be a JSON object");
    return b;
  };
  const acct = (b: Record<string, unknown>): string | null => {
    if (b.account === undefined || b.account === null) return null;
    if (typeof b.account !== "string") throw badRequest("account must be an account id");
    return b.account;
  };

  router.post(`${PREFIX}/account`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.email !== "string" || !/^[^\s@]+@[^\s@]+$/.test(b.email)) throw badRequest("email is required");
    const a = c.createAccount(b.email);
    return { id: a.id, email: a.email, role: a.role, epoch: a.epoch };
  });

  router.get(`${PREFIX}/account`, ({ url }) => {
    const a = c.account(url.searchParams.get("account"));
    return { id: a.id, email: a.email, role: a.role, epoch: a.epoch, seq: a.seq, deleted: a.deleted_at !== null };
  });

  router.post(`${PREFIX}/session`, async ({ req }) => {
    const b = await body(req);
    return c.session(acct(b), b.stale === true);
  });

  router.post(`${PREFIX}/device`, async ({ req }) => {
    const b = await body(req);
    return c.device(acct(b), typeof b.name === "string" ? b.name : undefined);
  });

  router.post(`${PREFIX}/pair-code`, async ({ req }) => {
    const b = await body(req);
    return c.pairCode(acct(b), typeof b.seconds === "number" ? b.seconds : undefined);
  });

  router.post(`${PREFIX}/snapshot`, async ({ req }) => ({ cells: c.snapshot(acct(await body(req))) }));

  router.post(`${PREFIX}/restore`, async ({ req }) => {
    const b = await body(req);
    const to = b.to ?? "keep";
    if (to !== "keep" && to !== "empty" && to !== "snapshot") {
      throw badRequest('to must be "keep", "empty" or "snapshot"');
    }
    return { epoch: c.restore(acct(b), to as RestoreTo) };
  });

  router.post(`${PREFIX}/fail`, async ({ req }) => {
    const b = await body(req);
    const status = b.status;
    if (typeof status !== "number" || !Number.isInteger(status) || status < 200 || status > 599) {
      throw badRequest("status must be an HTTP status");
    }
    const retryAfter = typeof b.retry_after === "number" ? b.retry_after : 5;
    const drop = b.drop === "before" || b.drop === "after" ? b.drop : undefined;
    c.intercepts().addFail({
      method: typeof b.method === "string" ? b.method.toUpperCase() : null,
      path: typeof b.path === "string" ? b.path : "/api/sync/push",
      count: typeof b.count === "number" && b.count > 0 ? Math.floor(b.count) : 1,
      status,
      ...(typeof b.raw === "string"
        ? { raw: b.raw }
        : { body: "body" in b ? b.body : defaultFailBody(status, retryAfter) }),
      ...(drop ? { drop } : {}),
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/delay`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.ms !== "number" || !(b.ms >= 0) || b.ms > 120_000) throw badRequest("ms must be 0 to 120000");
    c.intercepts().addDelay({
      method: typeof b.method === "string" ? b.method.toUpperCase() : null,
      path: typeof b.path === "string" ? b.path : "/api/sync/push",
      ms: b.ms,
      count: typeof b.count === "number" && b.count > 0 ? Math.floor(b.count) : null,
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/clear`, () => {
    c.intercepts().clear();
    c.clearCuts();
    return { ok: true };
  });

  router.post(`${PREFIX}/page-size`, async ({ req }) => {
    const b = await body(req);
    c.setPageSize(typeof b.size === "number" ? b.size : NaN);
    return { ok: true };
  });

  router.post(`${PREFIX}/signup`, async ({ req }) => {
    const b = await body(req);
    const change: Partial<SignupSettings> = {};
    if (b.mode !== undefined) {
      if (b.mode !== "open" && b.mode !== "allowlist") throw badRequest('mode must be "open" or "allowlist"');
      change.mode = b.mode;
    }
    if (b.accepting !== undefined) {
      if (typeof b.accepting !== "boolean") throw badRequest("accepting must be true or false");
      change.accepting = b.accepting;
    }
    if (b.reason !== undefined) {
      if (b.reason !== null && typeof b.reason !== "string") throw badRequest("reason must be a text or null");
      change.reason = b.reason;
    }
    if (b.waitlist_full !== undefined) {
      if (typeof b.waitlist_full !== "boolean") throw badRequest("waitlist_full must be true or false");
      change.waitlistFull = b.waitlist_full;
    }
    return c.setSignup(change);
  });

  router.post(`${PREFIX}/drive`, async ({ req }) => {
    const b = await body(req);
    const status = b.status ?? null;
    if (status !== null && !isObject(status)) throw badRequest("status must be an object or null");
    c.setDrive(acct(b), status);
    return { ok: true };
  });

  router.post(`${PREFIX}/moved`, async ({ req }) => {
    const b = await body(req);
    const to = b.moved_to ?? null;
    if (to !== null && typeof to !== "string") throw badRequest("moved_to must be a text or null");
    c.setMovedTo(to);
    return { ok: true };
  });

  router.post(`${PREFIX}/revoke`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.device !== "string") throw badRequest("device is required");
    c.revoke(b.device);
    return { ok: true };
  });

  router.post(`${PREFIX}/delete-account`, async ({ req }) => {
    c.deleteAccount(acct(await body(req)));
    return { ok: true };
  });

  router.post(`${PREFIX}/drop-sockets`, async ({ req }) => {
    const b = await body(req);
    return { dropped: c.dropSockets(acct(b), b.hard === true) };
  });

  router.get(`${PREFIX}/sockets`, ({ url }) => ({ count: c.sockets(url.searchParams.get("account")) }));

  router.post(`${PREFIX}/quota`, async ({ req }) => {
    const b = await body(req);
    const bytes = b.bytes ?? null;
    if (bytes !== null && typeof bytes !== "number") throw badRequest("bytes must be a number or null");
    c.setQuota(acct(b), bytes);
    return { ok: true };
  });

  router.post(`${PREFIX}/write`, async ({ req }) => {
    const b = await body(req);
    if (!Array.isArray(b.cells)) throw badRequest("cells must be a list");
    const cells = b.cells.map((x, i) => {
      if (!isObject(x) || !isName(x.t) || !isRecordId(x.id) || !isName(x.f) || !("v" in x)) {
        throw badRequest(`cells[${i}] must be {"t", "id", "f", "v"}`);
      }
      return { t: x.t, id: x.id, f: x.f, v: x.v };
    });
    return { seq: c.write(acct(b), cells) };
  });

  router.post(`${PREFIX}/seed-note`, async ({ req }) => {
    const b = await body(req);
    const folder = b.folder_id ?? null;
    if (!isRecordId(b.id)) throw badRequest("id must be a note id");
    if (typeof b.title !== "string" || typeof b.text !== "string") throw badRequest("title and text must be texts");
    if (folder !== null && !isRecordId(folder)) throw badRequest("folder_id must be a folder id or null");
    return c.seedNote(acct(b), b.id, { title: b.title, text: b.text, folder_id: folder });
  });

  router.get(`${PREFIX}/note-body`, ({ url }) => {
    const id = url.searchParams.get("id");
    if (!isRecordId(id)) throw badRequest("id must be a note id");
    return c.noteBody(url.searchParams.get("account"), id);
  });

  router.get(`${PREFIX}/attachments`, ({ url }) => ({
    attachments: c.attachments(url.searchParams.get("account")),
  }));

  router.post(`${PREFIX}/cut-upload`, async ({ req }) => {
    const b = await body(req);
    c.cutUploads(acct(b), typeof b.after === "number" ? b.after : NaN, typeof b.count === "number" ? b.count : 1);
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/fixtures`, async ({ req }) => {
    c.setAdminFixtures(await body(req));
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/job`, async ({ req }) => {
    const b = await body(req);
    if (!isName(b.kind)) throw badRequest("kind must be a job kind");
    const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : null);
    c.putJob(acct(b), {
      kind: b.kind,
      fail_count: num(b.fail_count) ?? 0,
      last_error: typeof b.last_error === "string" ? b.last_error : null,
      last_ok_at: num(b.last_ok_at),
      due_at: num(b.due_at),
    });
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/waitlist`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.email !== "string" || !/^[^\s@]+@[^\s@]+$/.test(b.email)) throw badRequest("email is required");
    c.addToWaitlist(b.email.toLowerCase(), typeof b.reason === "string" ? b.reason : "capacity");
    return { ok: true };
  });

  router.post(`${PREFIX}/admin/audit`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.action !== "string") throw badRequest("action is required");
    const text = (v: unknown) => (typeof v === "string" ? v : null);
    const count = typeof b.count === "number" && b.count >= 1 && b.count <= 10_000 ? Math.floor(b.count) : 1;
    return { id: c.writeAudit(text(b.actor), b.action, text(b.target), text(b.detail), count) };
  });

  router.get(`${PREFIX}/cells`, ({ url }) => {
    const a = c.account(url.searchParams.get("account"));
    return { account: a.id, epoch: a.epoch, seq: a.seq, cells: c.cells(a.id) };
  });

  router.post(`${PREFIX}/calendar/connect`, async ({ req }) => {
    const b = await body(req);
    if (typeof b.connected !== "boolean") throw badRequest("connected must be true or false");
    c.calendarConnection(acct(b), b.connected, b.needs_reauth === true);
    return { ok: true };
  });

  router.post(`${PREFIX}/calendar/calendars`, async ({ req }) => {
    const b = await body(req);
    if (!Array.isArray(b.calendars)) throw badRequest("calendars must be a list");
    c.calendarList(acct(b), b.calendars.map(readCalendar));
    return { ok: true };
  });

  router.post(`${PREFIX}/calendar/events`, async ({ req }) => {
    const b = await body(req);
    if (!Array.isArray(b.events)) throw badRequest("events must be a list");
    c.calendarEvents(acct(b), b.events.map(readEvent));
    return { ok: true };
  });

  router.post(`${PREFIX}/calendar/remove`, async ({ req }) => {
    const b = await body(req);
    if (!isRecordId(b.calendar_id) || !isRecordId(b.id)) throw badRequest("calendar_id and id are required");
    return { removed: c.removeCalendarEvent(acct(b), b.calendar_id, b.id) };
  });

  router.post(`${PREFIX}/calendar/status`, async ({ req }) => {
    const b = await body(req);
    const status: Parameters<TestControls["calendarStatus"]>[1] = {};
    if (typeof b.pending === "number") status.pending = b.pending;
    if (b.last_error === null || typeof b.last_error === "string") status.lastError = b.last_error;
    if (b.last_sync_at === null || typeof b.last_sync_at === "number") status.lastSyncAt = b.last_sync_at;
    if (typeof b.unsupported === "boolean") status.noStatus = b.unsupported;
    c.calendarStatus(acct(b), status);
    return { ok: true };
  });

  router.get(`${PREFIX}/calendar`, ({ url }) => c.calendarState(url.searchParams.get("account")));
}

function readReminders(value: unknown): Reminder[] | null {
  if (value === null) return null;
  if (!Array.isArray(value)) throw badRequest("reminders must be a list or null");
  return value.map((r) => {
    if (!isObject(r) || typeof r.minutes !== "number" || (r.method !== "popup" && r.method !== "email")) {
      throw badRequest("a reminder is {minutes, method}");
    }
    return { minutes: r.minutes, method: r.method };
  });
}

function readCalendar(raw: unknown, i: number): FakeCalendar {
  if (!isObject(raw) || !isRecordId(raw.id)) throw badRequest(`calendars[${i}] needs an id`);
  const cal: FakeCalendar = {
    id: raw.id,
    summary: typeof raw.summary === "string" ? raw.summary : raw.id,
    primary: raw.primary === true,
    writable: raw.writable !== false,
  };
  if (typeof raw.color === "string") cal.color = raw.color;
  if ("default_reminders" in raw) cal.default_reminders = readReminders(raw.default_reminders) ?? [];
  return cal;
}

function readEvent(raw: unknown, i: number): FakeEvent {
  if (!isObject(raw) || !isRecordId(raw.id) || !isRecordId(raw.calendar_id)) {
    throw badRequest(`events[${i}] needs an id and a calendar_id`);
  }
  if (typeof raw.start !== "string" || typeof raw.end !== "string") throw badRequest(`events[${i}] needs a start and an end`);
  const own = raw.own;
  if (own !== undefined && own !== null && !(isObject(own) && typeof own.type === "string" && typeof own.id === "string")) {
    throw badRequest(`events[${i}].own must be {type, id} or null`);
  }
  const event: FakeEvent = {
    id: raw.id,
    calendar_id: raw.calendar_id,
    summary: typeof raw.summary === "string" ? raw.summary : "",
    description: typeof raw.description === "string" ? raw.description : "",
    start: raw.start,
    end: raw.end,
    all_day: raw.all_day === true,
    recurring: raw.recurring === true,
    own: own ? { type: (own as { type: string }).type, id: (own as { id: string }).id } : null,
  };
  if (typeof raw.html_link === "string") event.html_link = raw.html_link;
  if ("reminders" in raw) event.reminders = readReminders(raw.reminders);
  return event;
}
