import { mkdirSync, writeFileSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, startTestService } from "./helpers.js";
import { tempDir } from "./tempDir.js";

describe("the web app at the origin root", () => {
  let svc: TestService;
  let root: string;

  beforeAll(async () => {
    const base = tempDir("web");
    root = join(base, "dist-web");
    mkdirSync(join(root, "assets"), { recursive: true });
    writeFileSync(join(root, "index.html"), "<!doctype html><title>app</title>");
    writeFileSync(join(root, "assets", "app-1a2b.js"), "console.log(1)");
    writeFileSync(join(root, "privacy.html"), "<p>privacy</p>");
    writeFileSync(join(base, "secret.txt"), "outside the web folder");
    svc = await startTestService({ web: root });
  });
  afterAll(() => svc.close());

  const get = (path: string, accept = "*/*") => fetch(svc.origin + path, { headers: { Accept: accept } });

  it.each([
    ["/", 200, "<!doctype html><title>app</title>", "text/html; charset=utf-8"],
    ["/notes/0190c3c2-7d1a-7000-8000-000000000001", 200, "<!doctype html><title>app</title>", "text/html; charset=utf-8"],
    ["/settings?section=account", 200, "<!doctype html><title>app</title>", "text/html; charset=utf-8"],
    ["/privacy.html", 200, "<p>privacy</p>", "text/html; charset=utf-8"],
    ["/assets/app-1a2b.js", 200, "console.log(1)", "text/javascript; charset=utf-8"],
    ["/assets/app-gone.js", 404, "not found", "text/plain; charset=utf-8"],
    ["/assets/..%2f..%2fsecret.txt", 404, "not found", "text/plain; charset=utf-8"],
  ])("GET %s", async (path, status, body, type) => {
    const res = await get(path);
    expect(res.status).toBe(status);
    expect(await res.text()).toBe(body);
    expect(res.headers.get("content-type")).toBe(type);
  });

  it("caches hashed assets for good and the page never", async () => {
    expect((await get("/assets/app-1a2b.js")).headers.get("cache-control")).toBe("public, max-age=31536000, immutable");
    expect((await get("/")).headers.get("cache-control")).toBe("no-cache");
  });

  it("answers unknown API paths in JSON, not with the app", async () => {
    const res = await get("/api/notes/x/other", "text/html");
    expect(res.status).toBe(404);
    expect(await res.json()).toEqual({ error: "not found" });
  });

  it("refuses requests that name a host other than this machine", async () => {
    const status = (host: string) =>
      new Promise<number>((resolve, reject) => {
        const req = httpRequest(`${svc.origin}/api/health`, { headers: { Host: host } }, (res) => {
          res.resume();
          resolve(res.statusCode ?? 0);
        });
        req.on("error", reject);
        req.end();
      });
    expect(await status("evil.example")).toBe(421);
    expect(await status("127.0.0.1.evil.example:80")).toBe(421);
    expect(await status("localhost:1234")).toBe(200);
    expect(await status("[::1]:8787")).toBe(200);
  });

  it("says when the app is not built", async () => {
    const bare = await startTestService({ web: join(root, "missing") });
    try {
      const res = await fetch(bare.origin + "/");
      expect(res.status).toBe(503);
      expect(await res.text()).toContain("isn’t built yet");
    } finally {
      await bare.close();
    }
  });
});

describe("local sign-in", () => {
  let svc: TestService;
  beforeAll(async () => {
    svc = await startTestService();
  });
  afterAll(() => svc.close());

  const signIn = (fields: Record<string, string>, origin?: string, cookie?: string) =>
    fetch(`${svc.origin}/api/auth/local`, {
      method: "POST",
      headers: {
        "Content-Type": "application/x-www-form-urlencoded",
        ...(origin ? { Origin: origin } : {}),
        ...(cookie ? { Cookie: cookie } : {}),
      },
      body: new URLSearchParams(fields).toString(),
      redirect: "manual",
    });

  it("shows a sign-in page at the end of the app's sign-in link", async () => {
    const start = await fetch(`${svc.origin}/api/auth/google/start?utm_source=x`, { redirect: "manual" });
    expect(start.status).toBe(303);
    const res = await fetch(new URL(start.headers.get("location")!, svc.origin));
    expect(res.status).toBe(200);
    const html = await res.text();
    expect(html).toContain('action="/api/auth/local"');
    expect(html).toContain('value="dev@localhost"');
  });

  it("signs in with a session cookie the scripts cannot read", async () => {
    const res = await signIn({ email: "dev@localhost" }, svc.origin);
    expect(res.status).toBe(303);
    expect(res.headers.get("location")).toBe("/");
    const set = res.headers.get("set-cookie")!;
    expect(set).toMatch(/^hollyvane_session=hvs_[A-Za-z0-9_-]+; Path=\/; HttpOnly; SameSite=Lax; Max-Age=\d+$/);
    const me = await svc.call("GET", "/api/me", { cookie: set.split(";")[0] });
    expect(me.body.user).toMatchObject({ email: "dev@localhost", role: "owner" });
    expect(me.body.device).toEqual({ kind: "web", name: "Browser" });
  });

  it("makes a new local account for a new address", async () => {
    const res = await signIn({ email: "Second@Localhost" });
    const me = await svc.call("GET", "/api/me", { cookie: res.headers.get("set-cookie")!.split(";")[0] });
    expect(me.body.user).toMatchObject({ email: "Second@Localhost", role: "member" });
    expect(me.body.user.id).not.toBe(svc.defaultAccount.id);
    // Addresses compare without regard to case.
    const again = await signIn({ email: "DEV@LOCALHOST" });
    const owner = await svc.call("GET", "/api/me", { cookie: again.headers.get("set-cookie")!.split(";")[0] });
    expect(owner.body.user.id).toBe(svc.defaultAccount.id);
  });

  it("refuses a bad address and sign-ins posted by other sites", async () => {
    const bad = await signIn({ email: "<script>" });
    expect(bad.status).toBe(400);
    const html = await bad.text();
    expect(html).toContain("&lt;script&gt;");
    expect(html).not.toContain("<script>");
    expect((await signIn({ email: "dev@localhost" }, "https://evil.example")).status).toBe(403);
  });

  it.each([
    ["dev@localhost", "account", "/settings?section=account&reauth=ok"],
    ["dev@localhost", "grant", "/settings?section=account"],
    ["dev@localhost", "", "/admin"],
    ["someone@else", "account", "/settings?section=account&reauth_error=mismatch"],
  ])("confirms a signed-in user again (%s, then=%s)", async (email, then, location) => {
    const { cookie } = svc.controls.session();
    const res = await signIn({ email, purpose: "reauth", then }, undefined, cookie);
    expect(res.status).toBe(303);
    expect(res.headers.get("location")).toBe(location);
  });

  it("sends a deleted account back with its sign-in error", async () => {
    const gone = svc.controls.createAccount("gone@localhost");
    svc.controls.deleteAccount(gone.id);
    const res = await signIn({ email: "gone@localhost" });
    expect(res.headers.get("location")).toBe("/?login_error=account_deleted");
    expect(res.headers.get("set-cookie")).toBeNull();
  });
});

describe("connecting Google", () => {
  let svc: TestService;
  beforeAll(async () => {
    svc = await startTestService();
  });
  afterAll(() => svc.close());

  const start = (query: string, headers: Record<string, string> = {}) =>
    fetch(`${svc.origin}/api/auth/google/start${query}`, { headers, redirect: "manual" });
  const grant = (cookie: string | null, back: string, origin?: string) =>
    fetch(`${svc.origin}/api/auth/google/grant`, {
      method: "POST",
      headers: {
        "Content-Type": "application/x-www-form-urlencoded",
        ...(cookie ? { Cookie: cookie } : {}),
        ...(origin ? { Origin: origin } : {}),
      },
      body: new URLSearchParams({ back }).toString(),
      redirect: "manual",
    });

  it.each([
    ["", {}, "/api/auth/google/consent?back=%2F"],
    ["?purpose=reauth&then=grant", {}, "/api/auth/google/consent?purpose=reauth&then=grant&back=%2F"],
    ["", { Referer: "PAGE/settings?section=account" }, "/api/auth/google/consent?back=%2Fsettings%3Fsection%3Daccount"],
    ["", { Referer: "https://evil.example/today" }, "/api/auth/google/consent?back=%2F"],
    ["", { Referer: "PAGE/api/me" }, "/api/auth/google/consent?back=%2F"],
  ])("redirects the start link %s to its own consent page", async (query, headers: Record<string, string>, location) => {
    const sent = Object.fromEntries(Object.entries(headers).map(([k, v]) => [k, v.replace("PAGE", svc.origin)]));
    const res = await start(query, sent);
    expect(res.status).toBe(303);
    expect(res.headers.get("location")).toBe(location);
  });

  it("asks a signed-in person for consent, and a stranger to sign in", async () => {
    const { cookie } = svc.controls.session();
    const consent = await fetch(`${svc.origin}/api/auth/google/consent?back=%2Ftoday`, { headers: { Cookie: cookie } });
    const html = await consent.text();
    expect(html).toContain('action="/api/auth/google/grant"');
    expect(html).toContain('name="back" value="/today"');
    const stranger = await (await fetch(`${svc.origin}/api/auth/google/consent?back=%2Ftoday`)).text();
    expect(stranger).toContain('action="/api/auth/local"');
    const reauth = await (await fetch(`${svc.origin}/api/auth/google/consent?purpose=reauth&then=account`, { headers: { Cookie: cookie } })).text();
    expect(reauth).toContain('action="/api/auth/local"');
    expect(reauth).toContain('name="then" value="account"');
  });

  it("connects the account on consent, with calendars to list, and goes back", async () => {
    const account = svc.controls.createAccount("grace@localhost");
    const browser = svc.browser(account.id);
    expect((await svc.call("GET", "/api/me", browser)).body.google).toMatchObject({ connected: false });
    const res = await grant(browser.cookie!, "/settings?section=account", svc.origin);
    expect(res.status).toBe(303);
    expect(res.headers.get("location")).toBe("/settings?section=account");
    const me = await svc.call("GET", "/api/me", browser);
    expect(me.body.google).toEqual({ connected: true, email: "grace@localhost", needs_reauth: false, missing: [] });
    const calendars = await svc.call("GET", "/api/calendar/calendars", browser);
    expect(calendars.body).toEqual([
      expect.objectContaining({ id: "grace@localhost", summary: "grace@localhost", primary: true, writable: true }),
      expect.objectContaining({ summary: "Holidays", primary: false, writable: false }),
    ]);
    const events = await svc.call("GET", "/api/calendar/events?from=2025-03-01&to=2025-03-07", browser);
    expect(events.status).toBe(200);
    expect(events.body.events).toEqual([]);
  });

  it("keeps the calendars a test gave, and clears an expired connection", async () => {
    const account = svc.controls.createAccount("kept@localhost");
    svc.controls.calendarList(account.id, [{ id: "work", summary: "Work", primary: true, writable: true }]);
    svc.controls.calendarConnection(account.id, false, true);
    const browser = svc.browser(account.id);
    await grant(browser.cookie!, "/", svc.origin);
    expect((await svc.call("GET", "/api/me", browser)).body.google).toMatchObject({ connected: true, needs_reauth: false });
    expect((await svc.call("GET", "/api/calendar/calendars", browser)).body).toEqual([expect.objectContaining({ id: "work" })]);
  });

  it.each([["//evil.example/x"], ["https://evil.example/"], ["/api/auth/logout"], ["/\\evil.example"], ["/to\r\nSet-Cookie: x=1"]])(
    "goes back only to a page of the app (%j)",
    async (back) => {
      const { cookie } = svc.controls.session();
      const res = await grant(cookie, back, svc.origin);
      expect(res.headers.get("location")).toBe("/");
    },
  );

  it("refuses consent from another site, and sends a stranger to sign in", async () => {
    const account = svc.controls.createAccount("ada@localhost");
    const browser = svc.browser(account.id);
    expect((await grant(browser.cookie!, "/", "https://evil.example")).status).toBe(403);
    expect((await svc.call("GET", "/api/me", browser)).body.google.connected).toBe(false);
    const stranger = await grant(null, "/");
    expect(stranger.headers.get("location")).toBe("/api/auth/google/start");
  });

  it("grants access when a signed-in person confirms with then=grant", async () => {
    const account = svc.controls.createAccount("lin@localhost");
    const browser = svc.browser(account.id);
    const res = await fetch(`${svc.origin}/api/auth/local`, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded", Cookie: browser.cookie! },
      body: new URLSearchParams({ email: "lin@localhost", purpose: "reauth", then: "grant" }).toString(),
      redirect: "manual",
    });
    expect(res.headers.get("location")).toBe("/settings?section=account");
    expect((await svc.call("GET", "/api/me", browser)).body.google.connected).toBe(true);
  });
});
