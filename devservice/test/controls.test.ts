import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type Caller, type TestService, request, startTestService, stamp } from "./helpers.js";
import { startService } from "../src/service.js";
import { tempDir } from "./tempDir.js";

describe("test controls", () => {
  let svc: TestService;
  let me: Caller;
  const push = (id = "a") =>
    svc.call("POST", "/api/sync/push", me, { changes: [{ t: "task", id, f: "title", v: id, h: stamp(Date.now()) }] });

  beforeEach(async () => {
    svc = await startTestService();
    me = svc.desktop();
  });
  afterEach(() => svc.close());

  it("do not exist unless enabled", async () => {
    const plain = await startService({ log: () => {} });
    try {
      expect(plain.controls).toBeNull();
      for (const [method, path] of [
        ["GET", "/__test/cells"],
        ["POST", "/__test/session"],
        ["POST", "/__test/restore"],
      ]) {
        const r = await request(plain.origin, method!, path!, {}, method === "GET" ? undefined : {});
        expect(r.status).toBe(404);
      }
    } finally {
      await plain.close();
    }
  });

  it("refuse calls from web pages of other sites", async () => {
    const r = await svc.call("POST", "/__test/delete-account", { headers: { Origin: "https://evil.example" } }, {});
    expect(r.status).toBe(403);
    expect(svc.controls.account().deleted_at).toBeNull();
  });

  it.each([
    [429, undefined, { error: "too_many_requests", retry_after: 5 }, "5"],
    [429, { retry_after: 5000 }, { retry_after: 5000 }, "5000"],
    [413, undefined, { error: "quota" }, null],
    [426, undefined, { error: "update_required" }, null],
    [401, { error: "account_deleted" }, { error: "account_deleted" }, null],
    [503, undefined, { error: "forced 503" }, null],
  ])("force a %i once, then let requests through", async (status, body, expected, retryAfter) => {
    const r0 = await svc.call("POST", "/__test/fail", {}, { status, ...(body ? { body } : {}) });
    expect(r0.status).toBe(200);
    const r = await push();
    expect(r.status).toBe(status);
    expect(r.body).toEqual(expected);
    expect(r.headers.get("retry-after")).toBe(retryAfter);
    expect((await push()).status).toBe(200);
  });

  it("give an unreadable 2xx reply", async () => {
    await svc.call("POST", "/__test/fail", {}, { status: 200, raw: "<html>proxy</html>", path: "/api/sync/pull", count: 2 });
    for (let i = 0; i < 2; i++) {
      const r = await svc.call("GET", "/api/sync/pull?since=0", me);
      expect(r.status).toBe(200);
      expect(r.text).toBe("<html>proxy</html>");
    }
    expect((await svc.call("GET", "/api/sync/pull?since=0", me)).body.changes).toEqual([]);
  });

  it("lose a reply after the push was applied, or before it arrived", async () => {
    await svc.call("POST", "/__test/fail", {}, { status: 200, drop: "after" });
    await expect(push("kept")).rejects.toThrow();
    await svc.call("POST", "/__test/fail", {}, { status: 200, drop: "before" });
    await expect(push("lost")).rejects.toThrow();
    expect(svc.controls.cells().map((c) => c.id)).toEqual(["kept"]);
  });

  it("delay replies", async () => {
    await svc.call("POST", "/__test/delay", {}, { ms: 800, count: 1 });
    const t0 = Date.now();
    expect((await push()).status).toBe(200);
    expect(Date.now() - t0).toBeGreaterThanOrEqual(790);
    // Spent after one use.
    const t1 = Date.now();
    await push("b");
    expect(Date.now() - t1).toBeLessThan(790);
  });

  it("issue sessions, tokens and pairing codes, and show the stored cells", async () => {
    const session = (await svc.call("POST", "/__test/session", {}, {})).body;
    expect((await svc.call("GET", "/api/me", { cookie: session.cookie })).body.device.kind).toBe("web");
    const device = (await svc.call("POST", "/__test/device", {}, { name: "Bench" })).body;
    expect((await svc.call("GET", "/api/me", { token: device.token })).body.device.name).toBe("Bench");
    const { code } = (await svc.call("POST", "/__test/pair-code", {}, {})).body;
    expect((await svc.call("POST", "/api/devices/pair", {}, { code, name: "X" })).status).toBe(200);

    await push("seen");
    const dump = (await svc.call("GET", "/__test/cells")).body;
    expect(dump).toMatchObject({ account: svc.defaultAccount.id, seq: 1 });
    expect(dump.cells).toEqual([expect.objectContaining({ t: "task", id: "seen", f: "title", v: "seen", seq: 1 })]);
  });

  it("show note bodies and attachments, and force a full server for uploads", async () => {
    const guarded = { token: me.token, headers: { "X-Hollyvane-Account": svc.defaultAccount.id } };
    const made = await svc.call("POST", "/api/notes/log/log-heading", guarded, { heading: "2 Jan 2026", title: "Log", folder_id: null, order: "" });
    expect(made.status).toBe(200);
    expect((await svc.call("GET", "/__test/note-body?id=log")).body).toEqual({ id: "log", text: "## 2 Jan 2026\n\n", rev: 1 });
    expect((await svc.call("GET", "/__test/note-body?id=none")).body).toEqual({ id: "none", text: null, rev: 0 });

    const empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const path = `/api/attachments/${empty}`;
    const full = { error: "quota", kind: "server_space" };
    await svc.call("POST", "/__test/fail", {}, { status: 413, method: "PUT", path, body: full });
    const refused = await svc.call("PUT", `${path}?offset=0&size=0`, guarded, new Uint8Array(0));
    expect([refused.status, refused.body]).toEqual([413, full]);
    expect((await svc.call("PUT", `${path}?offset=0&size=0`, guarded, new Uint8Array(0))).status).toBe(200);
    expect((await svc.call("GET", "/__test/attachments")).body).toEqual({
      attachments: [{ hash: empty, size: 0, received: 0, stored: true }],
    });
    expect((await svc.call("POST", "/__test/cut-upload", {}, { after: -1 })).status).toBe(400);
  });

  it("restore over HTTP, to a snapshot", async () => {
    await push("one");
    await svc.call("POST", "/__test/snapshot", {}, {});
    await push("two");
    const { epoch } = (await svc.call("POST", "/__test/restore", {}, { to: "snapshot" })).body;
    expect(epoch).toBe(svc.controls.account().epoch);
    expect(svc.controls.cells().map((c) => c.id)).toEqual(["one"]);
    expect((await svc.call("POST", "/__test/restore", {}, { to: "yesterday" })).status).toBe(400);
  });
});

describe("a moved service", () => {
  let svc: TestService;
  beforeEach(async () => {
    svc = await startTestService();
  });
  afterEach(() => svc.close());

  it("reports its new address in /health and /me", async () => {
    svc.controls.setMovedTo("https://new.example/app/");
    expect((await svc.call("GET", "/api/health")).body).toEqual({ ok: true, moved_to: "https://new.example/app" });
    expect((await svc.call("GET", "/api/me", svc.desktop())).body.moved_to).toBe("https://new.example/app");
    expect((await svc.call("GET", "/api/health")).headers.get("cache-control")).toBe("no-store");
  });

  it.each(["http://new.example", "https://user:pw@new.example", "ftp://x", "not a url"])(
    "refuses %s as a move address",
    async (address) => {
      expect((await svc.call("POST", "/__test/moved", {}, { moved_to: address })).status).toBe(400);
    },
  );

  it("hands a browser over to the new address once", async () => {
    // Two stand-ins on one data file: the same service at a new address.
    const file = join(tempDir("moved"), "data.sqlite");
    await svc.close();
    svc = await startTestService({ data: file });
    const target = await startTestService({ data: file });
    try {
      svc.controls.setMovedTo(target.origin);
      const h = await svc.call("POST", "/api/auth/handoff", svc.browser());
      expect(h.status).toBe(200);
      expect(h.body.action).toBe(`${target.origin}/api/auth/handoff/accept`);

      const accept = (token: string, path: string) =>
        fetch(h.body.action, {
          method: "POST",
          headers: { "Content-Type": "application/x-www-form-urlencoded", Origin: svc.origin },
          body: new URLSearchParams({ token, path }).toString(),
          redirect: "manual",
        });
      const first = await accept(h.body.token, "/notes/n1?x=1#top");
      expect(first.status).toBe(303);
      expect(first.headers.get("location")).toBe("/notes/n1?x=1&moved=1#top");
      const cookie = first.headers.get("set-cookie")!.split(";")[0]!;
      expect((await target.call("GET", "/api/me", { cookie })).body.user.email).toBe("dev@localhost");

      const again = await accept(h.body.token, "/");
      expect(again.headers.get("set-cookie")).toBeNull();
      for (const path of ["//evil.example/x", "/\\evil.example", "https://evil.example", "/a/..//evil.example"]) {
        const r = await accept("nothing", path);
        expect(r.headers.get("location"), path).toBe("/?moved=1");
      }
    } finally {
      await target.close();
    }
  });
});
