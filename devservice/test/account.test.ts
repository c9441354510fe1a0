import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type Caller, type TestService, startTestService } from "./helpers.js";

// Sign-up status, the waitlist, deleting an account and the Drive status, over real HTTP.
describe("sign-up and the waitlist", () => {
  let svc: TestService;
  beforeEach(async () => {
    svc = await startTestService();
  });
  afterEach(() => svc.close());

  const join = (body: unknown, who: Caller = { headers: { "X-Hollyvane": "1" } }) =>
    svc.call("POST", "/api/signup/waitlist", who, body);

  it("reports the mode the test controls set, without credentials", async () => {
    expect((await svc.call("GET", "/api/signup/status")).body).toEqual({ mode: "open", accepting: true, reason: null });
    await svc.call("POST", "/__test/signup", {}, { mode: "allowlist", accepting: false, reason: "paused" });
    const r = await svc.call("GET", "/api/signup/status");
    expect(r.status).toBe(200);
    expect(r.body).toEqual({ mode: "allowlist", accepting: false, reason: "paused" });
  });

  it("refuses odd sign-up switches", async () => {
    for (const body of [{ mode: "closed" }, { accepting: "yes" }, { reason: 3 }, { waitlist_full: 1 }]) {
      expect((await svc.call("POST", "/__test/signup", {}, body)).status).toBe(400);
    }
  });

  it("puts a trimmed address on the waitlist with its reason", async () => {
    const r = await join({ email: "  Ada@Example.org ", reason: "invite" });
    expect(r.status).toBe(200);
    expect(svc.controls.waitlist()).toEqual([{ email: "ada@example.org", reason: "invite" }]);
  });

  it.each([
    ["no dot after the @", { email: "ada@example", reason: "invite" }],
    ["a space", { email: "ada lovelace@example.org", reason: "invite" }],
    ["no address", { reason: "invite" }],
  ])("answers 400 for %s", async (_name, body) => {
    const r = await join(body);
    expect(r.status).toBe(400);
    expect(r.body).toEqual({ error: "invalid_email" });
  });

  it("answers 503 while the waitlist is full, and keeps nobody", async () => {
    await svc.call("POST", "/__test/signup", {}, { waitlist_full: true });
    const r = await join({ email: "ada@example.org", reason: "capacity" });
    expect(r.status).toBe(503);
    expect(svc.controls.waitlist()).toEqual([]);
  });

  it("answers 429 after too many tries from one address", async () => {
    const statuses: number[] = [];
    for (let i = 0; i < 6; i++) statuses.push((await join({ email: `p${i}@example.org`, reason: "capacity" })).status);
    expect(statuses).toEqual([200, 200, 200, 200, 200, 429]);
  });

  it("needs the marker header and this site", async () => {
    expect((await join({ email: "ada@example.org", reason: "invite" }, {})).status).toBe(403);
    const other = { headers: { "X-Hollyvane": "1", Origin: "https://evil.example" } };
    expect((await join({ email: "ada@example.org", reason: "invite" }, other)).status).toBe(403);
  });
});

describe("deleting an account", () => {
  let svc: TestService;
  let clock: number;
  let member: string;
  beforeEach(async () => {
    clock = Date.UTC(2026, 5, 1);
    svc = await startTestService({ now: () => clock });
    member = (await svc.call("POST", "/__test/account", {}, { email: "Member@Example.org" })).body.id;
  });
  afterEach(() => svc.close());

  const del = (who: Caller, email: unknown) => svc.call("DELETE", "/api/account", who, { email });

  it("deletes after a fresh sign-in, with the address typed in any case, and the account's devices learn why", async () => {
    const browser = svc.browser(member);
    const otherBrowser = svc.browser(member);
    const desktop = svc.desktop(member);
    const r = await del(browser, "  MEMBER@example.org ");
    expect(r.status).toBe(200);
    expect(r.headers.get("set-cookie")).toMatch(/Max-Age=0/);
    for (const who of [browser, otherBrowser, desktop]) {
      const me = await svc.call("GET", "/api/me", who);
      expect(me.status).toBe(401);
      expect(me.body).toEqual({ error: "account_deleted" });
    }
  });

  it.each<[string, (s: TestService, member: string) => Caller, unknown, number, string]>([
    ["a stale sign-in", (s, m) => ({ cookie: s.controls.session(m, true).cookie }), "member@example.org", 403, "reauth_required"],
    ["a sign-in 16 minutes old", (s, m) => s.browser(m), "member@example.org", 403, "reauth_required"],
    ["another address", (s, m) => s.browser(m), "someone@example.org", 400, "email_mismatch"],
    ["no address", (s, m) => s.browser(m), undefined, 400, "email_mismatch"],
    ["the owner", (s) => s.browser(), "dev@localhost", 403, "owner_protected"],
    ["a desktop", (s, m) => s.desktop(m), "member@example.org", 403, "web_only"],
  ])("refuses %s and deletes nothing", async (name, who, email, status, error) => {
    const caller = who(svc, member);
    if (name.includes("16 minutes")) clock += 16 * 60_000;
    const r = await del(caller, email);
    expect(r.status).toBe(status);
    expect(r.body).toEqual({ error });
    expect((await svc.call("GET", `/__test/account?account=${member}`)).body.deleted).toBe(false);
  });

  it("counts a sign-in again through the reauth page as fresh", async () => {
    const stale = svc.controls.session(member, true);
    const who = { cookie: stale.cookie };
    expect((await del(who, "member@example.org")).body).toEqual({ error: "reauth_required" });
    const form = new URLSearchParams({ email: "member@example.org", purpose: "reauth", then: "account" });
    const back = await svc.call("POST", "/api/auth/local", {
      cookie: stale.cookie,
      headers: { "Content-Type": "application/x-www-form-urlencoded", Origin: svc.origin },
    }, form.toString());
    expect(back.status).toBe(303);
    expect(back.headers.get("location")).toBe("/settings?section=account&reauth=ok");
    expect((await del(who, "member@example.org")).status).toBe(200);
  });
});

describe("the Drive status", () => {
  let svc: TestService;
  beforeEach(async () => {
    svc = await startTestService();
  });
  afterEach(() => svc.close());

  it("is not connected until a test sets it, then reports what was set for that account only", async () => {
    const me = svc.browser();
    const first = await svc.call("GET", "/api/drive/status", me);
    expect(first.status).toBe(200);
    expect(first.body.connected).toBe(false);
    expect(first.body.notes).toEqual({ exported: 0, export_enabled: false, pending: 0, last_export_at: null });
    const status = { connected: true, folder_url: "https://drive.example/f", last_error: null };
    await svc.call("POST", "/__test/drive", {}, { status });
    expect((await svc.call("GET", "/api/drive/status", svc.desktop())).body).toEqual(status);
    const other = (await svc.call("POST", "/__test/account", {}, { email: "o@example.org" })).body.id;
    expect((await svc.call("GET", "/api/drive/status", svc.browser(other))).body.connected).toBe(false);
    await svc.call("POST", "/__test/drive", {}, { status: null });
    expect((await svc.call("GET", "/api/drive/status", me)).body.connected).toBe(false);
  });

  it("needs a signed-in caller", async () => {
    expect((await svc.call("GET", "/api/drive/status")).status).toBe(401);
  });
});
