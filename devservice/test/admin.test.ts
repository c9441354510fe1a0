import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Caller, type Json, type TestService, startTestService } from "./helpers.js";

// The owner's console over real HTTP: who may call it, what each call changes, and the
// audit log it writes. The clock is the test's, so freshness and the trash's 30 days can pass.

const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
  "base64",
);
const MIN = 60_000;
const DAY = 86_400_000;

let clock = Date.UTC(2025, 4, 12, 9, 0, 0);
let svc: TestService;
let ownerId: string;

beforeAll(async () => {
  svc = await startTestService({ now: () => clock });
  ownerId = svc.defaultAccount.id;
});
afterAll(() => svc.close());

const owner = (): Caller => svc.browser(ownerId);
function member(email = `m-${randomUUID()}@test.localhost`): { id: string; email: string; browser: Caller } {
  const a = svc.controls.createAccount(email);
  return { id: a.id, email: a.email, browser: svc.browser(a.id) };
}

async function sendFeedback(from: Caller, extra: Record<string, unknown> = {}): Promise<string> {
  const id = randomUUID();
  const r = await svc.call("POST", "/api/feedback", from, { id, kind: "bug", text: "The list jumps", meta: { version: "0.6.0", route: "/today" }, ...extra });
  expect(r.status).toBe(200);
  return id;
}

async function reportError(from: Caller, message = "Cannot read properties of undefined"): Promise<string> {
  const r = await svc.call("POST", "/api/client-errors", from, {
    reports: [{ kind: "crash", message, stack: "render (App.tsx:10:5)", route: "/today", platform: "web · Chrome · Linux", count: 2 }],
  });
  expect(r.status).toBe(200);
  const list = await svc.call("GET", "/api/admin/errors?status=all", owner());
  const shape = (m: string) => m.replace(/\d+/g, "0");
  return list.body.errors.find((g: Json) => shape(g.message) === shape(message)).fingerprint;
}

interface Endpoint {
  method: string;
  /** The path (and body) for one call; targets are made fresh for each caller. */
  make: () => Promise<{ path: string; body?: unknown }>;
  image?: boolean;
}

const fixed = (path: string, body?: unknown) => async () => ({ path, body });
const onMember = (suffix: string) => async () => ({ path: `/api/admin/users/${member().id}${suffix}` });

const ENDPOINTS: Record<string, Endpoint> = {
  overview: { method: "GET", make: fixed("/api/admin/overview") },
  alerts: { method: "GET", make: fixed("/api/admin/alerts") },
  "alerts check": { method: "POST", make: fixed("/api/admin/alerts/check") },
  "test email": { method: "POST", make: fixed("/api/admin/alerts/test-email") },
  allowlist: { method: "GET", make: fixed("/api/admin/allowlist") },
  allow: { method: "POST", make: async () => ({ path: "/api/admin/allowlist", body: { email: `in-${randomUUID()}@test.localhost`, note: "" } }) },
  disallow: {
    method: "DELETE",
    make: async () => {
      const email = `out-${randomUUID()}@test.localhost`;
      await svc.call("POST", "/api/admin/allowlist", owner(), { email, note: "" });
      return { path: `/api/admin/allowlist/${encodeURIComponent(email)}` };
    },
  },
  waitlist: { method: "GET", make: fixed("/api/admin/waitlist") },
  "remove from waitlist": {
    method: "DELETE",
    make: async () => {
      const email = `wait-${randomUUID()}@test.localhost`;
      svc.controls.addToWaitlist(email, "capacity");
      return { path: `/api/admin/waitlist/${encodeURIComponent(email)}` };
    },
  },
  users: { method: "GET", make: fixed("/api/admin/users") },
  user: { method: "GET", make: onMember("") },
  disable: { method: "POST", make: onMember("/disable") },
  enable: { method: "POST", make: onMember("/enable") },
  "sign out everywhere": { method: "POST", make: onMember("/signout") },
  "delete user": { method: "DELETE", make: onMember("") },
  "sign out a device": {
    method: "DELETE",
    make: async () => {
      const m = member();
      const device = svc.controls.device(m.id).device_id;
      return { path: `/api/admin/users/${m.id}/devices/${device}` };
    },
  },
  "failing jobs": { method: "GET", make: fixed("/api/admin/jobs?failing=1") },
  "retry job": {
    method: "POST",
    make: async () => {
      const m = member();
      svc.controls.putJob(m.id, { kind: "backup", fail_count: 3, last_error: "Drive said no", last_ok_at: null, due_at: null });
      return { path: `/api/admin/jobs/${m.id}/backup/retry` };
    },
  },
  "deleted users' data": { method: "GET", make: fixed("/api/admin/trash") },
  "delete data now": {
    method: "POST",
    make: async () => {
      const m = member();
      await svc.call("DELETE", `/api/admin/users/${m.id}`, owner());
      return { path: `/api/admin/trash/${m.id}/purge` };
    },
  },
  "audit page": { method: "GET", make: fixed("/api/admin/audit?limit=50") },
  traffic: { method: "GET", make: fixed("/api/admin/traffic?from=2025-05-01&to=2025-05-12") },
  "search figures": { method: "GET", make: fixed("/api/admin/search?from=2025-05-01&to=2025-05-12") },
  "pull search figures": {
    method: "POST",
    make: async () => {
      svc.controls.setAdminFixtures({ search: { connected: true, site: "sc-domain:example.com", refresh_days: 2 } });
      return { path: "/api/admin/search/refresh" };
    },
  },
  "error groups": { method: "GET", make: fixed("/api/admin/errors?status=open") },
  resolve: { method: "POST", make: async () => ({ path: `/api/admin/errors/${await reportError(member().browser, `Resolve me ${randomUUID()}`)}/resolve` }) },
  reopen: { method: "POST", make: async () => ({ path: `/api/admin/errors/${await reportError(member().browser, `Reopen me ${randomUUID()}`)}/reopen` }) },
  "error summary": { method: "GET", make: fixed("/api/admin/errors/summary") },
  feedback: { method: "GET", make: fixed("/api/admin/feedback?status=all") },
  "feedback status": {
    method: "POST",
    make: async () => ({ path: `/api/admin/feedback/${await sendFeedback(member().browser)}/status`, body: { status: "done" } }),
  },
  "delete feedback": { method: "DELETE", make: async () => ({ path: `/api/admin/feedback/${await sendFeedback(member().browser)}` }) },
  screenshot: {
    method: "GET",
    image: true,
    make: async () => ({
      path: `/api/admin/feedback/${await sendFeedback(member().browser, { screenshot: { data: PNG.toString("base64") } })}/screenshot`,
    }),
  },
};

type Who = "member" | "stale owner" | "owner's desktop" | "owner without marker" | "fresh owner";
const CALLERS: { who: Who; caller: () => Caller; status: (e: Endpoint) => number; error?: string }[] = [
  { who: "member", caller: () => member().browser, status: () => 403, error: "forbidden" },
  { who: "stale owner", caller: () => ({ cookie: svc.controls.session(ownerId, true).cookie }), status: () => 403, error: "reauth_required" },
  { who: "owner's desktop", caller: () => svc.desktop(ownerId), status: () => 403, error: "web_only" },
  { who: "owner without marker", caller: () => ({ ...owner(), marker: false }), status: (e) => (e.image ? 200 : 403) },
  { who: "fresh owner", caller: owner, status: () => 200 },
];

describe("admin endpoints × callers", () => {
  it("has the 31 calls and the screenshot", () => {
    // Resolve and reopen are two calls of one row; with the image that makes 32 entries.
    expect(Object.keys(ENDPOINTS)).toHaveLength(32);
  });

  for (const [name, endpoint] of Object.entries(ENDPOINTS)) {
    it.each(CALLERS)(`${name}: $who`, async ({ caller, status, error }) => {
      const { path, body } = await endpoint.make();
      const r = await svc.call(endpoint.method, path, caller(), body);
      expect(r.status, r.text).toBe(status(endpoint));
      if (error) expect(r.body).toEqual({ error });
    });
  }

  it("answers 401 to nobody, and a member's stale session is still just not allowed", async () => {
    expect((await svc.call("GET", "/api/admin/users")).status).toBe(401);
    const m = svc.controls.createAccount(`stale-member-${randomUUID()}@test.localhost`);
    const r = await svc.call("GET", "/api/admin/users", { cookie: svc.controls.session(m.id, true).cookie });
    expect(r.body).toEqual({ error: "forbidden" });
  });

  it("asks again after 15 minutes, and a fresh sign-in brings the owner back to /admin", async () => {
    const session = svc.controls.session(ownerId);
    const who = { cookie: session.cookie };
    expect((await svc.call("GET", "/api/admin/overview", who)).status).toBe(200);
    clock += 15 * MIN + 1;
    expect((await svc.call("GET", "/api/admin/overview", who)).body).toEqual({ error: "reauth_required" });
    const res = await fetch(`${svc.origin}/api/auth/local`, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded", Cookie: session.cookie },
      body: "email=dev%40localhost&purpose=reauth",
      redirect: "manual",
    });
    expect(res.status).toBe(303);
    expect(res.headers.get("location")).toBe("/admin");
    expect((await svc.call("GET", "/api/admin/overview", who)).status).toBe(200);
  });
});

describe("actions on people", () => {
  it.each([
    ["POST", "/disable"],
    ["POST", "/enable"],
    ["POST", "/signout"],
    ["DELETE", ""],
  ])("%s on the owner%s answers 409 owner_protected", async (method, suffix) => {
    const r = await svc.call(method, `/api/admin/users/${ownerId}${suffix}`, owner());
    expect(r.status).toBe(409);
    expect(r.body).toEqual({ error: "owner_protected" });
  });

  it("refuses to sign out the owner's devices too", async () => {
    const device = svc.controls.device(ownerId).device_id;
    const r = await svc.call("DELETE", `/api/admin/users/${ownerId}/devices/${device}`, owner());
    expect(r.body).toEqual({ error: "owner_protected" });
  });

  it("disables and enables an account: its calls get 401 in between", async () => {
    const m = member();
    const desk = svc.desktop(m.id);
    expect((await svc.call("POST", `/api/admin/users/${m.id}/disable`, owner())).status).toBe(200);
    expect((await svc.call("GET", "/api/me", desk)).body).toEqual({ error: "account_disabled" });
    expect((await svc.call("GET", "/api/sync/pull?since=0", m.browser)).status).toBe(401);
    const row = (await svc.call("GET", "/api/admin/users", owner())).body.users.find((u: Json) => u.id === m.id);
    expect(row.status).toBe("disabled");
    expect((await svc.call("POST", `/api/admin/users/${m.id}/enable`, owner())).status).toBe(200);
    expect((await svc.call("GET", "/api/me", desk)).status).toBe(200);
  });

  it("signs one device out, or all of them", async () => {
    const m = member();
    const a = svc.controls.device(m.id, "Laptop");
    const b = svc.controls.device(m.id, "Tower");
    await svc.call("DELETE", `/api/admin/users/${m.id}/devices/${a.device_id}`, owner());
    expect((await svc.call("GET", "/api/me", { token: a.token })).status).toBe(401);
    expect((await svc.call("GET", "/api/me", { token: b.token })).status).toBe(200);
    const detail = (await svc.call("GET", `/api/admin/users/${m.id}`, owner())).body;
    expect(detail.devices.find((d: Json) => d.id === a.device_id).revoked_at).toBe(clock);
    await svc.call("POST", `/api/admin/users/${m.id}/signout`, owner());
    expect((await svc.call("GET", "/api/me", { token: b.token })).status).toBe(401);
    // Another account's device is not found under this one.
    const other = member();
    const elsewhere = svc.controls.device(other.id).device_id;
    expect((await svc.call("DELETE", `/api/admin/users/${m.id}/devices/${elsewhere}`, owner())).status).toBe(404);
  });

  it("deletes an account into the trash, which empties itself after 30 days", async () => {
    const m = member();
    await svc.call("POST", "/api/sync/push", m.browser, {
      changes: [{ t: "task", id: "t1", f: "title", v: "Keep me", h: `${String(clock).padStart(15, "0")}:00000:00000000-0000-4000-8000-000000000001` }],
    });
    expect((await svc.call("DELETE", `/api/admin/users/${m.id}`, owner())).status).toBe(200);
    expect((await svc.call("GET", "/api/me", m.browser)).body).toEqual({ error: "account_deleted" });
    const deletedAt = clock;
    let trash = (await svc.call("GET", "/api/admin/trash", owner())).body.trash;
    expect(trash.find((t: Json) => t.user_id === m.id)).toMatchObject({ email: m.email, deleted_at: deletedAt, purge_at: deletedAt + 30 * DAY });
    expect(trash.find((t: Json) => t.user_id === m.id).bytes).toBeGreaterThan(0);
    expect((await svc.call("POST", `/api/admin/users/${m.id}/disable`, owner())).body).toEqual({ error: "account_deleted" });

    clock += 30 * DAY;
    const fresh = owner();
    trash = (await svc.call("GET", "/api/admin/trash", fresh)).body.trash;
    expect(trash.find((t: Json) => t.user_id === m.id)).toBeUndefined();
    expect(svc.controls.cells(m.id)).toEqual([]);
    const audit = (await svc.call("GET", "/api/admin/audit?limit=5", fresh)).body.entries;
    expect(audit.find((e: Json) => e.action === "trash.purge" && e.target === m.id)).toMatchObject({ actor: "system" });
  });

  it("answers 404 to unknown ids and 400 to malformed ones", async () => {
    expect((await svc.call("GET", `/api/admin/users/${randomUUID()}`, owner())).status).toBe(404);
    expect((await svc.call("GET", "/api/admin/users/..%2Foverview", owner())).status).toBe(400);
    expect((await svc.call("POST", `/api/admin/jobs/${randomUUID()}/backup/retry`, owner())).status).toBe(404);
    expect((await svc.call("POST", `/api/admin/trash/${randomUUID()}/purge`, owner())).status).toBe(404);
  });
});

describe("the audit log", () => {
  it("records every change, and a look at a user", async () => {
    const first = (await svc.call("GET", "/api/admin/audit?limit=1", owner())).body.entries[0].id as number;
    const m = member("audited@test.localhost");
    const owners = owner();
    await svc.call("POST", "/api/admin/allowlist", owners, { email: "Friend@Test.Localhost ", note: "  from the book club " });
    await svc.call("GET", `/api/admin/users/${m.id}`, owners);
    await svc.call("POST", `/api/admin/users/${m.id}/disable`, owners);
    await svc.call("POST", `/api/admin/users/${m.id}/enable`, owners);
    await svc.call("DELETE", "/api/admin/allowlist/friend%40test.localhost", owners);
    const entries = (await svc.call("GET", "/api/admin/audit?limit=50", owners)).body.entries.filter((e: Json) => e.id > first);
    expect(entries.map((e: Json) => [e.action, e.actor, e.target, e.detail]).reverse()).toEqual([
      ["user.create", m.id, m.id, null],
      ["allowlist.add", ownerId, null, "friend@test.localhost"],
      ["admin.view", ownerId, m.id, null],
      ["user.disable", ownerId, m.id, null],
      ["user.enable", ownerId, m.id, null],
      ["allowlist.remove", ownerId, null, "friend@test.localhost"],
    ]);
    expect(entries.every((e: Json) => e.at === clock)).toBe(true);
  });

  it("pages by entry id, newest first", async () => {
    const last = svc.controls.writeAudit(ownerId, "admin.view", ownerId, null, 120);
    const owners = owner();
    const page1 = (await svc.call("GET", "/api/admin/audit?limit=50", owners)).body.entries;
    expect(page1).toHaveLength(50);
    expect(page1[0].id).toBe(last);
    const page2 = (await svc.call("GET", `/api/admin/audit?limit=50&before=${page1[49].id}`, owners)).body.entries;
    expect(page2[0].id).toBe(page1[49].id - 1);
    expect((await svc.call("GET", "/api/admin/audit?limit=500", owners)).status).toBe(400);
    expect((await svc.call("GET", "/api/admin/audit?before=x", owners)).status).toBe(400);
  });
});

describe("invitations", () => {
  it("adds, updates the note of, and removes an address; inviting from the waitlist marks it invited", async () => {
    const owners = owner();
    svc.controls.addToWaitlist("waiting@test.localhost", "capacity");
    expect((await svc.call("POST", "/api/admin/allowlist", owners, { email: "waiting@test.localhost", note: "from the waitlist" })).body).toEqual({ ok: true, added: true });
    expect((await svc.call("POST", "/api/admin/allowlist", owners, { email: "WAITING@test.localhost", note: "changed" })).body).toEqual({ ok: true, added: false });
    const allow = (await svc.call("GET", "/api/admin/allowlist", owners)).body.allowlist;
    expect(allow.find((e: Json) => e.email === "waiting@test.localhost")).toMatchObject({ note: "changed", signed_up_user_id: null });
    const wait = (await svc.call("GET", "/api/admin/waitlist", owners)).body.waitlist;
    expect(wait.find((e: Json) => e.email === "waiting@test.localhost")).toMatchObject({ reason: "capacity", invited: true, user_id: null });
    const signedUp = member("waiting@test.localhost");
    const again = (await svc.call("GET", "/api/admin/allowlist", owners)).body.allowlist;
    expect(again.find((e: Json) => e.email === "waiting@test.localhost").signed_up_user_id).toBe(signedUp.id);
  });

  it.each([
    [{ email: "not an address", note: "" }, 400],
    [{ email: "a@b", note: "" }, 400],
    [{ email: "a@b.c", note: "x".repeat(201) }, 400],
    [{ note: "" }, 400],
  ])("refuses %j", async (body, status) => {
    expect((await svc.call("POST", "/api/admin/allowlist", owner(), body)).status).toBe(status);
  });
});

describe("feedback", () => {
  it("lists what another account sent, changes its status and deletes it", async () => {
    const m = member();
    const id = await sendFeedback(m.browser, { screenshot: { data: PNG.toString("base64") } });
    const owners = owner();
    const news = (await svc.call("GET", "/api/admin/feedback?status=new", owners)).body.feedback;
    expect(news.find((f: Json) => f.id === id)).toMatchObject({
      kind: "bug",
      email: m.email,
      status: "new",
      text: "The list jumps",
      meta: { version: "0.6.0", route: "/today" },
      client: "desktop/0.6.0",
      screenshot: { bytes: PNG.length },
      created_at: clock,
    });
    expect((await svc.call("GET", "/api/admin/errors/summary", owners)).body.feedback_new).toBeGreaterThan(0);
    await svc.call("POST", `/api/admin/feedback/${id}/status`, owners, { status: "read" });
    const read = (await svc.call("GET", "/api/admin/feedback?status=read", owners)).body.feedback;
    expect(read.map((f: Json) => f.id)).toContain(id);
    expect((await svc.call("POST", `/api/admin/feedback/${id}/status`, owners, { status: "gone" })).status).toBe(400);
    expect((await svc.call("DELETE", `/api/admin/feedback/${id}`, owners)).status).toBe(200);
    expect((await svc.call("DELETE", `/api/admin/feedback/${id}`, owners)).status).toBe(404);
  });

  it.each([
    ["an encoded path", "/api/admin/feedback/..%2Fusers%2Fx/status", 400],
    ["a raw path", "/api/admin/feedback/../users/x/status", 404],
  ])("refuses the id ../users/x in %s", async (_name, path, status) => {
    const r = await svc.call("POST", path, owner(), { status: "done" });
    expect(r.status).toBe(status);
  });

  it("serves a screenshot as the image it is, and nothing else", async () => {
    const id = await sendFeedback(member().browser, { screenshot: { data: PNG.toString("base64") } });
    const r = await fetch(`${svc.origin}/api/admin/feedback/${id}/screenshot`, { headers: { Cookie: owner().cookie! } });
    expect(r.status).toBe(200);
    expect(Object.fromEntries(["content-type", "x-content-type-options", "content-security-policy", "cache-control"].map((h) => [h, r.headers.get(h)]))).toEqual({
      "content-type": "image/png",
      "x-content-type-options": "nosniff",
      "content-security-policy": "sandbox",
      "cache-control": "private, no-store",
    });
    expect(Buffer.from(await r.arrayBuffer()).equals(PNG)).toBe(true);
    const without = await sendFeedback(member().browser);
    expect((await svc.call("GET", `/api/admin/feedback/${without}/screenshot`, owner())).status).toBe(404);
  });

  it.each([
    ["an SVG posing as a screenshot", { screenshot: { data: Buffer.from("<svg xmlns='http://www.w3.org/2000/svg'/>").toString("base64") } }, 400],
    ["a GIF", { screenshot: { data: Buffer.from("GIF89a\x01\x00\x01\x00").toString("base64") } }, 400],
    ["more than 2 MiB", { screenshot: { data: Buffer.concat([PNG, Buffer.alloc(2 * 1024 * 1024)]).toString("base64") } }, 413],
    ["an id that is no UUID", { id: "../users/x" }, 400],
    ["an unknown kind", { kind: "rant" }, 400],
    ["no text", { text: "  " }, 400],
  ])("refuses feedback with %s", async (_name, extra, status) => {
    const r = await svc.call("POST", "/api/feedback", member().browser, { id: randomUUID(), kind: "idea", text: "More colours", ...extra });
    expect(r.status).toBe(status);
  });

  it("takes a repeated message once, and never under another account's name", async () => {
    const m = member();
    const id = await sendFeedback(m.browser);
    expect((await svc.call("POST", "/api/feedback", m.browser, { id, kind: "bug", text: "The list jumps" })).body).toEqual({ ok: true, duplicate: true });
    expect((await svc.call("POST", "/api/feedback", member().browser, { id, kind: "bug", text: "x" })).status).toBe(409);
    const named = { ...m.browser, headers: { "X-Hollyvane-Account": ownerId } };
    expect((await svc.call("POST", "/api/feedback", named, { id: randomUUID(), kind: "bug", text: "x" })).body).toEqual({ error: "account_mismatch" });
  });
});

describe("error groups and crash-free starts", () => {
  it("groups repeats, and a resolved group that happens again comes back", async () => {
    const m = member();
    const fp = await reportError(m.browser, "Grouped 123 failure");
    await reportError(member().browser, "Grouped 456 failure");
    const owners = owner();
    let group = (await svc.call("GET", "/api/admin/errors?status=open", owners)).body.errors.find((g: Json) => g.fingerprint === fp);
    expect(group).toMatchObject({ kind: "crash", count: 4, users: 2, route: "/today", versions: [{ client: "desktop/0.6.0", count: 4 }] });
    expect(group.emails).toHaveLength(2);
    await svc.call("POST", `/api/admin/errors/${fp}/resolve`, owners);
    expect((await svc.call("GET", "/api/admin/errors?status=resolved", owners)).body.errors.map((g: Json) => g.fingerprint)).toContain(fp);
    clock += MIN;
    await reportError(m.browser, "Grouped 789 failure");
    group = (await svc.call("GET", "/api/admin/errors?status=open", owner())).body.errors.find((g: Json) => g.fingerprint === fp);
    expect(group).toMatchObject({ resolved_at: null, reopened_at: clock, count: 6 });
    expect((await svc.call("GET", "/api/admin/errors/summary", owner())).body.reopened_24h).toBeGreaterThan(0);
    expect((await svc.call("GET", "/api/admin/errors?status=mine", owner())).status).toBe(400);
  });

  it("counts app starts and crashed sessions per version", async () => {
    const m = member();
    const web = { ...m.browser, headers: { "X-Hollyvane-Client": "web/9.9.9" } };
    for (let i = 0; i < 3; i++) await svc.call("GET", "/api/me", web);
    await svc.call("POST", "/api/client-errors", web, { reports: [{ kind: "crash", message: "Boom", stack: "", count: 1, session_crash: true }] });
    const versions = (await svc.call("GET", "/api/admin/errors/summary", owner())).body.crash_free.versions;
    expect(versions.find((v: Json) => v.client === "web/9.9.9")).toEqual({ client: "web/9.9.9", starts: 3, crashed: 1 });
  });
});

describe("figures", () => {
  it("gives the overview's shape from the stand-in's own data", async () => {
    const b = (await svc.call("GET", "/api/admin/overview", owner())).body;
    expect(Object.keys(b).sort()).toEqual(["devices", "google", "jobs", "server", "signups_by_week", "storage", "users"]);
    expect(b.users.total).toBeGreaterThan(1);
    expect(b.signups_by_week).toHaveLength(12);
    expect(b.signups_by_week.at(-1).week).toMatch(/^\d{4}-W\d{2}$/);
    expect(b.server).toMatchObject({ version: "0.6.0" });
    expect(b.server.disk_total_bytes).toBeGreaterThan(0);
    expect(b.storage.by_day.at(-1).day).toBe(new Date(clock).toISOString().slice(0, 10));
  });

  it("sends the traffic funnel as an object keyed by step, narrowed by a chosen source", async () => {
    svc.controls.setAdminFixtures({
      traffic: {
        funnel: {
          steps: { visits: 100, cta: 40, app_view: 30, signin: 20, signup: 10, calendar: 5, task: 4, d1: 3, d7: 2, d30: 1 },
          waiting: { d1: 0, d7: 1, d30: 2 },
          by_source: [{ source: "news", steps: { visits: 10, signup: 2 } }],
        },
      },
    });
    const owners = owner();
    const all = (await svc.call("GET", "/api/admin/traffic?from=2025-05-01&to=2025-05-07", owners)).body;
    expect(all.funnel.steps.visits).toBe(100);
    expect(all.prev).toEqual({ from: "2025-04-24", to: "2025-04-30" });
    expect(all.series.map((s: Json) => s.day)).toHaveLength(7);
    const news = (await svc.call("GET", "/api/admin/traffic?from=2025-05-01&to=2025-05-07&source=news", owners)).body;
    expect(news.funnel.steps).toEqual({ visits: 10, signup: 2 });
  });

  it.each(["from=2025-05-10&to=2025-05-01", "from=2025-02-30&to=2025-03-01", "from=yesterday&to=2025-05-01", "from=2023-01-01&to=2025-01-01"])(
    "refuses the range %s",
    async (q) => {
      expect((await svc.call("GET", `/api/admin/traffic?${q}`, owner())).status).toBe(400);
    },
  );

  it("reports Search Console as not connected until it is, and pulls only then", async () => {
    svc.controls.setAdminFixtures({ search: null });
    const owners = owner();
    expect((await svc.call("GET", "/api/admin/search?from=2025-05-01&to=2025-05-02", owners)).body).toMatchObject({ connected: false, configured: false });
    expect((await svc.call("POST", "/api/admin/search/refresh", owners)).body).toEqual({ error: "not_connected" });
    svc.controls.setAdminFixtures({ search: { connected: true, refresh_days: 4 } });
    expect((await svc.call("POST", "/api/admin/search/refresh", owners)).body).toEqual({ days: 4 });
    expect((await svc.call("GET", "/api/admin/search?from=2025-05-01&to=2025-05-02", owners)).body.last_ok_at).toBe(clock);
  });

  it("checks the alert rules, keeps their history, and reports the test e-mail", async () => {
    const owners = owner();
    svc.controls.setAdminFixtures({ alerts: { rules: [{ key: "backup", title: "Backups", firing: true, summary: "2 failing" }] } });
    await svc.call("POST", "/api/admin/alerts/check", owners);
    await svc.call("POST", "/api/admin/alerts/check", owners);
    const state = (await svc.call("GET", "/api/admin/alerts", owners)).body;
    expect(state.last_run_at).toBe(clock);
    expect(state.alerts.find((a: Json) => a.key === "backup")).toMatchObject({ firing: true, since: clock });
    expect(state.history.filter((h: Json) => h.title === "Backups").map((h: Json) => h.event)).toEqual(["still firing", "fired"]);
    expect((await svc.call("POST", "/api/admin/alerts/test-email", owners)).body).toEqual({ result: "logged", to: null, error: null });
  });
});
