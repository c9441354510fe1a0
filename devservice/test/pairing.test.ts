import { request as httpRequest } from "node:http";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type TestService, startTestService } from "./helpers.js";

/** A pairing request sent from a chosen loopback address (127.0.0.0/8 all reaches this host). */
function pairFrom(origin: string, from: string, code: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const req = httpRequest(
      `${origin}/api/devices/pair`,
      { method: "POST", localAddress: from, headers: { "Content-Type": "application/json", "X-Hollyvane-Client": "desktop/0.6.0" } },
      (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode ?? 0));
      },
    );
    req.on("error", reject);
    req.end(JSON.stringify({ code, name: "Guess" }));
  });
}

/**
 * Pairing requests that all start before any sends its body: every one is waiting for its
 * body when the first is answered, as when many arrive at once over slow links.
 */
async function pairAtOnce(origin: string, codes: string[]): Promise<number[]> {
  const started = codes.map((code) => {
    const req = httpRequest(`${origin}/api/devices/pair`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Hollyvane-Client": "desktop/0.6.0" },
    });
    const status = new Promise<number>((resolve, reject) => {
      req.on("response", (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode ?? 0));
      });
      req.on("error", reject);
    });
    req.flushHeaders();
    return { req, status, body: JSON.stringify({ code, name: "Guess" }) };
  });
  await new Promise((r) => setTimeout(r, 300));
  for (const s of started) s.req.end(s.body);
  return Promise.all(started.map((s) => s.status));
}

/** The code with its second half changed: a wrong try at that very code. */
const wrongHalf = (code: string, n = 0): string => code.slice(0, 4) + ["ZZZZ", "YYYY", "XXXX", "WWWW"][n % 4];

describe("pairing and devices", () => {
  let svc: TestService;
  let now = 1_800_000_000_000;
  const pair = (code: string, name = "Studio iMac") => svc.call("POST", "/api/devices/pair", {}, { code, name });

  beforeEach(async () => {
    now = 1_800_000_000_000;
    svc = await startTestService({ now: () => now, pairAttempts: 3, pairWindowMs: 60_000 });
  });
  afterEach(() => svc.close());

  it("trades a code from a signed-in browser for a device token, once", async () => {
    const browser = svc.browser();
    const { body: issued } = await svc.call("POST", "/api/devices/pair-code", browser);
    // Typed in lower case with a space, as people do; the desktop sends it normalised anyway.
    const typed = `${issued.code.slice(0, 4).toLowerCase()} ${issued.code.slice(4)}`;
    const r = await pair(typed, "  Studio iMac  ");
    expect(r.status).toBe(200);
    expect(r.body.user).toEqual({ id: svc.defaultAccount.id, email: "dev@localhost" });
    expect(r.body.token).toMatch(/^hvd_[A-Za-z0-9_-]{43}$/);

    const me = await svc.call("GET", "/api/me", { token: r.body.token });
    expect(me.body.device).toEqual({ kind: "desktop", name: "Studio iMac" });
    // Spent: the same code again is wrong.
    expect((await pair(issued.code)).status).toBe(401);
  });

  it("stores digests only, never a token or a code", async () => {
    const { code } = svc.issuePairCode();
    const { body } = await pair(code);
    const dump = JSON.stringify([
      svc.db.prepare("SELECT * FROM devices").all(),
      svc.db.prepare("SELECT * FROM one_time_secrets").all(),
    ]);
    expect(dump).not.toContain(body.token);
    expect(dump).not.toContain(code);
  });

  it("refuses an expired code", async () => {
    const { code } = svc.issuePairCode(undefined, 600);
    now += 600_000;
    expect((await pair(code)).body).toEqual({ error: "invalid_code" });
  });

  it("slows down an address that keeps guessing, also for right codes", async () => {
    const { code } = svc.issuePairCode();
    for (let i = 0; i < 3; i++) expect((await pair("WRNG-CODE")).status).toBe(401);
    const blocked = await pair(code);
    expect(blocked.status).toBe(429);
    expect(blocked.body.retry_after).toBe(60);
    expect(blocked.headers.get("retry-after")).toBe("60");
    now += 60_001;
    expect((await pair(code)).status).toBe(200);
  });

  it("counts every wrong code before it answers: of 200 at once from one address, only the allowed few are checked", async () => {
    const { code } = svc.issuePairCode();
    const statuses = await pairAtOnce(svc.origin, Array.from({ length: 200 }, (_, i) => `WRNG-${String(i).padStart(4, "0")}`));
    expect(statuses.filter((s) => s === 401)).toHaveLength(3);
    expect(statuses.filter((s) => s === 429)).toHaveLength(197);
    expect((await pair(code)).status).toBe(429);
  });

  it("voids a code after a few wrong tries at it, whichever addresses they come from", async () => {
    await svc.close();
    svc = await startTestService({ now: () => now, pairAttempts: 1000, pairCodeTries: 5 });
    const { code } = svc.issuePairCode();
    const other = svc.issuePairCode();
    const statuses = [];
    for (let i = 0; i < 300; i++) statuses.push(await pairFrom(svc.origin, `127.0.${1 + Math.floor(i / 250)}.${1 + (i % 250)}`, wrongHalf(code, i)));
    expect(statuses.every((s) => s === 401)).toBe(true);
    // Void: the person makes a new one. Another account's code is untouched.
    expect((await pair(code)).body).toEqual({ error: "invalid_code" });
    expect((await pair(other.code)).status).toBe(200);
    const fresh = svc.issuePairCode();
    expect((await pair(fresh.code)).status).toBe(200);
  });

  it("keeps a code through fewer wrong tries than its limit", async () => {
    await svc.close();
    svc = await startTestService({ now: () => now, pairAttempts: 1000, pairCodeTries: 5 });
    const { code } = svc.issuePairCode();
    for (let i = 0; i < 4; i++) expect((await pair(wrongHalf(code, i))).status).toBe(401);
    expect((await pair(code)).status).toBe(200);
  });

  it("refuses pairing posts a page of another site can make, without counting them", async () => {
    const { code } = svc.issuePairCode();
    const raw = (headers: Record<string, string>, body: string) =>
      svc.call("POST", "/api/devices/pair", { headers }, body);
    const asJson = JSON.stringify({ code: "WRNG-CODE", name: "Evil" });
    for (let i = 0; i < 10; i++) {
      // A form of another site: text, or form fields; and a script there, which names its origin.
      expect((await raw({ "Content-Type": "text/plain" }, asJson)).status).toBe(415);
      expect((await raw({ "Content-Type": "application/x-www-form-urlencoded" }, "code=WRNG-CODE&name=Evil")).status).toBe(415);
      expect((await raw({ "Content-Type": "multipart/form-data; boundary=x" }, "--x--")).status).toBe(415);
      const fromPage = await raw({ "Content-Type": "application/json", Origin: "https://evil.example" }, asJson);
      expect([fromPage.status, fromPage.body]).toEqual([403, { error: "pairing requests come from the Hollyvane app" }]);
    }
    // The person at this address is not locked out.
    expect((await raw({ "Content-Type": "application/json", Origin: "hollyvane://localhost" }, JSON.stringify({ code, name: "Mine" }))).status).toBe(200);
  });

  it("lists the account's live devices and marks the caller", async () => {
    const a = svc.controls.device(undefined, "Laptop");
    const b = svc.controls.device(undefined, "Desk");
    svc.controls.device(svc.controls.createAccount("x@localhost").id, "Not mine");
    svc.controls.revoke(b.device_id);
    now += 90 * 60_000;
    const r = await svc.call("GET", "/api/devices", { token: a.token });
    expect(r.body.idle_days).toEqual({ web: 365, desktop: 0 });
    expect(r.body.devices).toEqual([
      { id: a.device_id, name: "Laptop", kind: "desktop", current: true, last_seen: Math.floor(now / 1000) },
    ]);
  });

  it("signs a device out: its next call is refused, not as a deleted account", async () => {
    const desk = svc.controls.device();
    const browser = svc.browser();
    expect((await svc.call("DELETE", `/api/devices/${desk.device_id}`, browser)).body).toEqual({ ok: true });
    expect((await svc.call("GET", "/api/me", { token: desk.token })).body).toEqual({ error: "unauthorized" });
    // Gone already, and never another account's device.
    expect((await svc.call("DELETE", `/api/devices/${desk.device_id}`, browser)).status).toBe(404);
    const foreign = svc.controls.device(svc.controls.createAccount("y@localhost").id);
    expect((await svc.call("DELETE", `/api/devices/${foreign.device_id}`, browser)).status).toBe(404);
    expect((await svc.call("GET", "/api/me", { token: foreign.token })).status).toBe(200);
  });

  it("signs out on logout: a desktop's token and a browser's cookie", async () => {
    const desk = svc.controls.device();
    expect((await svc.call("POST", "/api/auth/logout", { token: desk.token })).status).toBe(200);
    expect((await svc.call("GET", "/api/me", { token: desk.token })).status).toBe(401);

    const browser = svc.browser();
    const out = await svc.call("POST", "/api/auth/logout", browser);
    expect(out.headers.get("set-cookie")).toMatch(/^hollyvane_session=; .*Max-Age=0/);
    expect((await svc.call("GET", "/api/me", browser)).status).toBe(401);
  });

  it("ends browser sessions unused for longer than the idle limit", async () => {
    const browser = svc.browser();
    now += 365 * 86_400_000;
    expect((await svc.call("GET", "/api/me", browser)).status).toBe(200);
    now += 365 * 86_400_000 + 1;
    expect((await svc.call("GET", "/api/me", browser)).status).toBe(401);
  });
});
