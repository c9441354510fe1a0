import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SERVICE_DEVICE } from "../src/sync/stamps.js";
import { isPathId } from "../src/util/ids.js";
import { BodyClient } from "./bodyClient.js";
import { type Caller, type TestService, TestSocket, onBehalfOf, startTestService, stamp } from "./helpers.js";
import { tempDir } from "./tempDir.js";

describe("note bodies", () => {
  let svc: TestService;
  let me: Caller;
  const client = (noteId = "n1", who = me) => new BodyClient(svc.origin, who, noteId);
  const bodyRev = (noteId = "n1") => svc.controls.cells().find((c) => c.t === "note" && c.id === noteId && c.f === "body_rev");
  const feedPosition = () => svc.controls.account().seq;

  beforeEach(async () => {
    svc = await startTestService();
    me = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
  });
  afterEach(() => svc.close());

  it("starts an unknown note empty, and takes an empty update without a change", async () => {
    const r = await svc.call("POST", "/api/notes/fresh/sync", me, { sv: "", update: "" });
    expect(r.status).toBe(200);
    expect(r.body).toEqual({ update: "", sv: "AA==", rev: 0 });
    const again = await svc.call("POST", "/api/notes/fresh/sync", me, { sv: "AA==", update: "AAA=" });
    expect(again.body).toEqual({ update: "", sv: "AA==", rev: 0 });
    expect(feedPosition()).toBe(0);
    expect(bodyRev("fresh")).toBeUndefined();
  });

  it("announces each change through a service-stamped body_rev and a changed notice", async () => {
    const socket = await TestSocket.open(svc.origin);
    try {
      socket.send({ type: "auth", token: me.token });
      await socket.until((f) => f.some((x) => x.type === "hello"));

      const a = client();
      a.text.insert(0, "Hello");
      expect(await a.sync()).toBe(200);
      expect(a.rev).toBe(1);
      expect(a.dirty).toBe(false);
      const cell = bodyRev()!;
      expect(cell.v).toBe(1);
      expect(cell.h.endsWith(SERVICE_DEVICE)).toBe(true);
      await socket.until((f) => f.some((x) => x.type === "changed" && x.seq === cell.seq));

      const pulled = await svc.call("GET", "/api/sync/pull?since=0", me);
      expect(pulled.body.changes).toEqual([{ t: "note", id: "n1", f: "body_rev", v: 1, h: cell.h }]);

      // Another device fetches the whole body: nothing known, nothing dirty.
      const b = client();
      expect(await b.sync()).toBe(200);
      expect(b.text.toString()).toBe("Hello");
      expect(b.rev).toBe(1);

      // Sending what the service already has changes nothing.
      const position = feedPosition();
      a.serverSv = null;
      a.dirty = true;
      expect(await a.sync()).toBe(200);
      expect(a.rev).toBe(1);
      expect(feedPosition()).toBe(position);
    } finally {
      socket.close();
    }
  });

  it("announces a change that only deletes text", async () => {
    const a = client();
    const b = client();
    a.text.insert(0, "Hello world");
    await a.sync();
    await b.sync();
    a.text.delete(0, 6);
    await a.sync();
    expect(a.rev).toBe(2);
    expect(bodyRev()!.v).toBe(2);
    await b.sync();
    expect(b.text.toString()).toBe("world");
  });

  it("answers a client that lacks nothing with an empty update", async () => {
    const a = client();
    a.text.insert(0, "x");
    await a.sync();
    const r = await a.pass();
    expect(r.body.update).toBe("");
  });

  it("merges edits two devices made apart", async () => {
    const a = client();
    const b = client();
    a.text.insert(0, "shared\n");
    await a.sync();
    await b.sync();
    a.text.insert(0, "from A\n");
    b.text.insert(b.text.length, "from B\n");
    await a.sync();
    await b.sync();
    await a.sync();
    expect(a.text.toString()).toBe("from A\nshared\nfrom B\n");
    expect(b.text.toString()).toBe(a.text.toString());
    expect(svc.controls.noteBody(null, "n1")).toEqual({ id: "n1", text: a.text.toString(), rev: 3 });
  });

  it("keeps an edit made while a pass is on the wire for the next pass", async () => {
    const a = client();
    a.text.insert(0, "one");
    const pass = a.pass();
    a.text.insert(3, " two");
    await pass;
    expect(a.dirty).toBe(true);
    await a.sync();
    expect(a.dirty).toBe(false);
    expect(svc.controls.noteBody(null, "n1").text).toBe("one two");
  });

  it("gets a body back whole after an emptied restore, through one extra pass", async () => {
    const a = client();
    a.text.insert(0, "before the restore");
    await a.sync();
    svc.controls.restore(null, "empty");
    a.text.insert(0, "> ");
    // The update is made against a state the service no longer has; its reply leaves the
    // client ahead, and the extra pass sends the rest.
    const first = await a.pass();
    expect(first.ahead).toBe(true);
    await a.pass();
    expect(a.dirty).toBe(false);
    expect(svc.controls.noteBody(null, "n1").text).toBe("> before the restore");
    expect(svc.controls.noteBody(null, "n1").rev).toBeGreaterThan(1);
  });

  it("answers 410 for a note deleted for good, and forgets its body", async () => {
    const a = client("gone");
    a.text.insert(0, "secret");
    await a.sync();
    const push = await svc.call("POST", "/api/sync/push", me, {
      changes: [{ t: "note", id: "gone", f: "deleted_at", v: Date.now(), h: stamp(Date.now()) }],
    });
    expect(push.status).toBe(200);
    expect((await svc.call("POST", "/api/trash/purge", me, { items: [{ type: "note", id: "gone" }] })).status).toBe(200);
    expect(svc.controls.noteBody(null, "gone").text).toBeNull();
    a.text.insert(0, "more ");
    expect((await a.pass()).status).toBe(410);
    const r = await svc.call("POST", "/api/notes/gone/sync", me, { sv: "", update: "" });
    expect(r.status).toBe(410);
    expect(r.body).toEqual({ error: "gone" });
  });

  it("keeps each account's bodies apart and checks the account header", async () => {
    const a = client("same-id");
    a.text.insert(0, "mine");
    await a.sync();
    const other = svc.controls.createAccount("other@localhost");
    const theirs = onBehalfOf(svc.desktop(other.id), other.id);
    const b = client("same-id", theirs);
    await b.sync();
    expect(b.text.toString()).toBe("");
    for (const header of [undefined, svc.defaultAccount.id]) {
      const who = { token: theirs.token, headers: header ? { "X-Hollyvane-Account": header } : {} };
      const r = await svc.call("POST", "/api/notes/same-id/sync", who, { sv: "", update: "" });
      expect(r.status).toBe(409);
      expect(r.body).toEqual({ error: "account_mismatch" });
    }
  });

  it.each([
    ["a slash", "a%2Fb"],
    ["a way up", "a%2F..%2Fb"],
    ["a trailing way up", "x%2F.."],
    ["a control character", "a%01b"],
    ["a line feed", "a%0Ab"],
    ["a deletion character", "a%7Fb"],
  ])("refuses a note id holding %s in the path with 400, for every note call", async (_what, segment) => {
    for (const [call, body] of [
      ["sync", { sv: "", update: "" }],
      ["from-template", { template_id: null, vars: {}, title: "t", folder_id: null, order: "" }],
      ["log-heading", { heading: "h", title: "t", folder_id: null, order: "" }],
    ] as const) {
      const r = await svc.call("POST", `/api/notes/${segment}/${call}`, me, body);
      expect([call, r.status, r.body]).toEqual([call, 400, { error: "malformed note id" }]);
    }
    expect(svc.controls.cells()).toEqual([]);
  });

  it("refuses a broken update and keeps the body as it was", async () => {
    const a = client();
    a.text.insert(0, "intact");
    await a.sync();
    const garbage = Buffer.from([1, 2, 3, 4, 5, 200]).toString("base64");
    const r = await svc.call("POST", "/api/notes/n1/sync", me, { sv: "", update: garbage });
    expect(r.status).toBe(400);
    expect(svc.controls.noteBody(null, "n1")).toEqual({ id: "n1", text: "intact", rev: 1 });
    const b = client();
    await b.sync();
    expect(b.text.toString()).toBe("intact");
  });
});

describe("ids taken from a path", () => {
  it.each([
    ["n1", true],
    ["%2E", true],
    ["a b…", true],
    ["...", true],
    [".", false],
    ["..", false],
    ["a/b", false],
    ["../b", false],
    ["", false],
    ["a\u0000", false],
    ["x".repeat(201), false],
  ])("%j is %s", (id, ok) => {
    expect(isPathId(id)).toBe(ok);
  });
});

describe("note bodies on disk", () => {
  let dir: string;
  beforeEach(() => {
    dir = tempDir("bodies");
  });

  it("survive a restart, with the update log compacted as it grows", async () => {
    const data = join(dir, "service.sqlite");
    let svc = await startTestService({ data });
    const accountId = svc.defaultAccount.id;
    const token = svc.controls.device().token;
    const who = onBehalfOf({ token }, accountId);
    const a = new BodyClient(svc.origin, who, "long");
    const edits = 150;
    for (let i = 0; i < edits; i++) {
      a.text.insert(a.text.length, `line ${i}\n`);
      if (i % 3 === 0) a.text.delete(0, 1);
      expect(await a.sync()).toBe(200);
    }
    expect(a.rev).toBe(edits);
    expect(svc.bodies.logEntries(accountId)).toBeLessThan(64);
    await svc.close();

    svc = await startTestService({ data });
    try {
      const b = new BodyClient(svc.origin, who, "long");
      expect(await b.sync()).toBe(200);
      expect(b.text.toString()).toBe(a.text.toString());
      expect(b.rev).toBe(edits);
      b.text.insert(0, "after restart\n");
      await b.sync();
      expect(b.rev).toBe(edits + 1);
    } finally {
      await svc.close();
    }
  });
});
