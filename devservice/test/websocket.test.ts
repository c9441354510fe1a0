import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { type TestService, TestSocket, startTestService, stamp } from "./helpers.js";

const push = (svc: TestService, token: string, id: string) =>
  svc.call("POST", "/api/sync/push", { token }, { changes: [{ t: "task", id, f: "title", v: id, h: stamp(Date.now()) }] });

describe("change-notice socket", () => {
  let svc: TestService;
  const sockets: TestSocket[] = [];
  const open = async (headers: Record<string, string> = {}) => {
    const s = await TestSocket.open(svc.origin, headers);
    sockets.push(s);
    return s;
  };

  beforeEach(async () => {
    svc = await startTestService({ socketAuthTimeoutMs: 1000 });
  });
  afterEach(async () => {
    for (const s of sockets.splice(0)) s.close();
    await svc.close();
  });

  it("greets a browser at once, by its cookie, from its own origin", async () => {
    const { cookie } = svc.controls.session();
    const s = await open({ Cookie: cookie, Origin: svc.origin });
    await s.until((f) => f.length === 1);
    const account = svc.controls.account();
    expect(s.frames[0]).toEqual({ type: "hello", account: account.id, epoch: account.epoch, seq: 0 });
  });

  it("refuses a cookie socket opened by another site", async () => {
    const { cookie } = svc.controls.session();
    await expect(open({ Cookie: cookie, Origin: "https://evil.example" })).rejects.toThrow("upgrade refused: 403");
  });

  it("waits for a desktop's auth frame, then greets it with the feed position", async () => {
    const { token } = svc.controls.device();
    await push(svc, token, "a");
    const s = await open({ Origin: "hollyvane://localhost" });
    s.send({ type: "ping" });
    s.ws.send("not json");
    await new Promise((r) => setTimeout(r, 50));
    expect(s.frames).toEqual([]);
    s.send({ type: "auth", token });
    await s.until((f) => f.length === 1);
    expect(s.frames[0]).toMatchObject({ type: "hello", account: svc.defaultAccount.id, seq: 1 });
  });

  it.each([
    ["an unknown token", "hvd_unknown"],
    ["a token of a deleted account", "deleted"],
  ])("closes with 4401 on %s", async (_name, which) => {
    let token = which;
    if (which === "deleted") {
      const gone = svc.controls.createAccount("gone@localhost");
      token = svc.controls.device(gone.id).token;
      svc.controls.deleteAccount(gone.id);
    }
    const s = await open();
    s.send({ type: "auth", token });
    expect((await s.closedWith()).code).toBe(4401);
    expect(s.frames).toEqual([]);
  });

  it("closes a socket that never authenticates", async () => {
    const s = await open();
    expect((await s.closedWith()).code).toBe(4408);
  });

  it("lets only so many sockets wait for their auth frame at once; authenticated ones do not count", async () => {
    await svc.close();
    svc = await startTestService({ socketAuthTimeoutMs: 10_000, socketWaitingMax: 5 });
    const waiting = await Promise.all(Array.from({ length: 5 }, () => open()));
    await expect(open()).rejects.toThrow("upgrade refused: 503");
    // One authenticates: room for one more; a browser, known by its cookie, never waits.
    const { token } = svc.controls.device();
    waiting[0]!.send({ type: "auth", token });
    await waiting[0]!.until((f) => f.length === 1);
    const browser = await open({ Cookie: svc.controls.session().cookie, Origin: svc.origin });
    await browser.until((f) => f.length === 1);
    const next = await open();
    await expect(open()).rejects.toThrow("upgrade refused: 503");
    // One that gives up makes room too.
    next.close();
    await new Promise((r) => setTimeout(r, 100));
    await open();
  });

  it("tells every socket of the account, the pusher's own too, when the feed grows", async () => {
    const mine = svc.controls.device();
    const theirs = svc.controls.device(svc.controls.createAccount("other@localhost").id);
    const a = await open();
    a.send({ type: "auth", token: mine.token });
    const b = await open({ Cookie: svc.controls.session().cookie, Origin: svc.origin });
    const other = await open();
    other.send({ type: "auth", token: theirs.token });
    for (const s of [a, b, other]) await s.until((f) => f.length === 1);

    await push(svc, mine.token, "x");
    await push(svc, mine.token, "y");
    for (const s of [a, b]) {
      await s.until((f) => f.length === 3);
      expect(s.frames.slice(1)).toEqual([
        { type: "changed", seq: 1 },
        { type: "changed", seq: 2 },
      ]);
    }
    // Another account's sockets hear nothing of it.
    await new Promise((r) => setTimeout(r, 50));
    expect(other.frames.map((f) => f.type)).toEqual(["hello"]);
  });

  it("closes the sockets of a device when it is signed out elsewhere", async () => {
    const desk = svc.controls.device();
    const s = await open();
    s.send({ type: "auth", token: desk.token });
    await s.until((f) => f.length === 1);
    const r = await svc.call("DELETE", `/api/devices/${desk.device_id}`, svc.browser());
    expect(r.status).toBe(200);
    expect((await s.closedWith()).code).toBe(4401);
  });

  it("drops sockets on request, and a restore greets reconnects with the new epoch", async () => {
    const { cookie } = svc.controls.session();
    const s = await open({ Cookie: cookie, Origin: svc.origin });
    await s.until((f) => f.length === 1);
    const epoch = svc.controls.restore();
    await s.closedWith();
    const again = await open({ Cookie: cookie, Origin: svc.origin });
    await again.until((f) => f.length === 1);
    expect(again.frames[0].epoch).toBe(epoch);

    expect(svc.controls.dropSockets(null, true)).toBe(1);
    await again.closedWith();
  });

  it("answers no socket at other paths", async () => {
    const { WebSocket } = await import("ws");
    const ws = new WebSocket(svc.origin.replace("http", "ws") + "/api/sync/other");
    const status = await new Promise<number>((resolve) => {
      ws.on("unexpected-response", (_req, res) => resolve(res.statusCode ?? 0));
      ws.on("error", () => resolve(-1));
    });
    expect(status).toBe(404);
  });
});
