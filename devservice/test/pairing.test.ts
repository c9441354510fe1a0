import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type TestService, startTestService } from "./helpers.js";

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
