import { createHash, randomBytes } from "node:crypto";
import { appendFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SERVICE_DEVICE } from "../src/sync/stamps.js";
import { type Caller, type TestService, TestSocket, onBehalfOf, startTestService, stamp } from "./helpers.js";
import { tempDir } from "./tempDir.js";

const MiB = 1024 * 1024;
const CHUNK = 8 * MiB;
const sha = (b: Uint8Array) => createHash("sha256").update(b).digest("hex");

type Store = "database" | "disk";

describe.each<Store>(["database", "disk"])("attachments kept in the %s", (store) => {
  let svc: TestService;
  let me: Caller;
  let data: string | undefined;

  const put = (hash: string, offset: number, size: number, chunk: Uint8Array, who = me) =>
    svc.call("PUT", `/api/attachments/${hash}?offset=${offset}&size=${size}`, who, chunk);
  const status = (hash: string, who = me) => svc.call("GET", `/api/attachments/${hash}/status`, who);
  const download = (hash: string, who: Caller = me) => fetchBytes(svc.origin, hash, who);
  /** Uploads as the web app does: ask, then send 8 MiB at a time from `received`. */
  const upload = async (bytes: Uint8Array, hash = sha(bytes)) => {
    let s = (await status(hash)).body;
    while (!s.stored) {
      const r = await put(hash, s.received, bytes.length, bytes.subarray(s.received, s.received + CHUNK));
      if (r.status !== 200) return r;
      s = r.body;
    }
    return { status: 200, body: s };
  };
  const storedCell = (hash: string) => svc.controls.cells().find((c) => c.t === "attachment" && c.id === hash && c.f === "stored");
  const start = () => startTestService(data ? { data } : {});

  beforeEach(async () => {
    data = store === "disk" ? join(tempDir("attachments"), "service.sqlite") : undefined;
    svc = await start();
    me = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
  });
  afterEach(() => svc.close());

  it("takes a file in 8 MiB chunks, says stored through the feed, and serves it back", async () => {
    const socket = await TestSocket.open(svc.origin);
    try {
      socket.send({ type: "auth", token: me.token });
      await socket.until((f) => f.some((x) => x.type === "hello"));
      const bytes = randomBytes(CHUNK + MiB + 123);
      const hash = sha(bytes);
      expect((await status(hash)).body).toEqual({ stored: false, received: 0 });
      const first = await put(hash, 0, bytes.length, bytes.subarray(0, CHUNK));
      expect(first.body).toEqual({ stored: false, received: CHUNK });
      expect(storedCell(hash)).toBeUndefined();
      const last = await put(hash, CHUNK, bytes.length, bytes.subarray(CHUNK));
      expect(last.body).toEqual({ stored: true, received: bytes.length });
      expect((await status(hash)).body).toEqual({ stored: true, received: bytes.length });

      const cell = storedCell(hash)!;
      expect(cell.v).toBe(true);
      expect(cell.h.endsWith(SERVICE_DEVICE)).toBe(true);
      await socket.until((f) => f.some((x) => x.type === "changed" && x.seq === cell.seq));
      const got = await download(hash);
      expect(got.status).toBe(200);
      expect(sha(got.bytes)).toBe(hash);
      // Another chunk for a stored file changes nothing.
      expect((await put(hash, 0, bytes.length, bytes.subarray(0, 10))).body).toEqual({ stored: true, received: bytes.length });
    } finally {
      socket.close();
    }
  });

  it("resumes at the service's received after interruptions", async () => {
    const bytes = randomBytes(2 * CHUNK + 5);
    const hash = sha(bytes);
    // The network drops 3 MiB into the first chunk: what arrived is kept.
    expect((await svc.call("POST", "/__test/cut-upload", {}, { after: 3 * MiB })).status).toBe(200);
    await expect(put(hash, 0, bytes.length, bytes.subarray(0, CHUNK))).rejects.toThrow();
    expect((await status(hash)).body).toEqual({ stored: false, received: 3 * MiB });
    // A chunk lost on the way changes nothing; a reply lost on the way back does.
    svc.controls.intercepts().addFail({ method: "PUT", path: `/api/attachments/${hash}`, count: 1, status: 200, drop: "before" });
    await expect(put(hash, 3 * MiB, bytes.length, bytes.subarray(3 * MiB, 3 * MiB + CHUNK))).rejects.toThrow();
    expect((await status(hash)).body.received).toBe(3 * MiB);
    svc.controls.intercepts().addFail({ method: "PUT", path: `/api/attachments/${hash}`, count: 1, status: 200, drop: "after" });
    await expect(put(hash, 3 * MiB, bytes.length, bytes.subarray(3 * MiB, 3 * MiB + CHUNK))).rejects.toThrow();
    expect((await status(hash)).body.received).toBe(3 * MiB + CHUNK);

    expect((await upload(bytes)).body).toEqual({ stored: true, received: bytes.length });
    expect(sha((await download(hash)).bytes)).toBe(hash);
  });

  it("answers a chunk at another offset with 409 and the status", async () => {
    const bytes = randomBytes(3000);
    const hash = sha(bytes);
    await put(hash, 0, bytes.length, bytes.subarray(0, 1000));
    for (const offset of [0, 500, 2000]) {
      const r = await put(hash, offset, bytes.length, bytes.subarray(offset, offset + 1000));
      expect(r.status).toBe(409);
      expect(r.body).toEqual({ error: "offset_mismatch", stored: false, received: 1000 });
    }
    expect((await upload(bytes)).body.stored).toBe(true);
  });

  it.each([
    ["a chunk that runs past the size", 0, 5, 10],
    ["an offset past the size", 6, 5, 0],
    ["a size over 1 GiB", 0, 1024 * MiB + 1, 10],
  ])("refuses %s with 400", async (_name, offset, size, length) => {
    const r = await put("a".repeat(64), offset, size, randomBytes(length));
    expect(r.status).toBe(400);
    expect((await status("a".repeat(64))).body).toEqual({ stored: false, received: 0 });
  });

  it("discards bytes that do not match their hash", async () => {
    const bytes = randomBytes(CHUNK + 10);
    const claimed = sha(randomBytes(16));
    expect((await put(claimed, 0, bytes.length, bytes.subarray(0, CHUNK))).status).toBe(200);
    const r = await put(claimed, CHUNK, bytes.length, bytes.subarray(CHUNK));
    expect(r.status).toBe(400);
    expect(r.body).toEqual({ error: "hash_mismatch" });
    expect((await status(claimed)).body).toEqual({ stored: false, received: 0 });
    expect(storedCell(claimed)).toBeUndefined();
    expect(svc.controls.attachments(null)).toEqual([]);
    expect((await download(claimed)).status).toBe(404);
  });

  it("stores an empty file by its hash", async () => {
    const empty = new Uint8Array(0);
    expect((await put(sha(randomBytes(4)), 0, 0, empty)).body).toEqual({ error: "hash_mismatch" });
    const r = await put(sha(empty), 0, 0, empty);
    expect(r.body).toEqual({ stored: true, received: 0 });
    expect(storedCell(sha(empty))?.v).toBe(true);
    const got = await download(sha(empty));
    expect(got.status).toBe(200);
    expect(got.bytes.length).toBe(0);
  });

  it("keeps each account's files and status apart", async () => {
    const bytes = randomBytes(1000);
    const hash = sha(bytes);
    await upload(bytes);
    const other = svc.controls.createAccount("other@localhost");
    const theirs = onBehalfOf(svc.desktop(other.id), other.id);
    expect((await status(hash, theirs)).body).toEqual({ stored: false, received: 0 });
    expect((await download(hash, theirs)).status).toBe(404);
    expect(svc.controls.cells(other.id)).toEqual([]);
    // Naming another account, or none, in a guarded call is refused.
    for (const named of [svc.defaultAccount.id, undefined]) {
      const who = { token: theirs.token, headers: named ? { "X-Hollyvane-Account": named } : {} };
      for (const r of [await status(hash, who), await put(hash, 0, 1000, bytes, who)]) {
        expect(r.status).toBe(409);
        expect(r.body).toEqual({ error: "account_mismatch" });
      }
    }
    expect((await upload(bytes).then(() => status(hash, theirs))).body.stored).toBe(false);
  });

  it("refuses bytes beyond the account's quota, counting uploads in progress and cells", async () => {
    svc.controls.setQuota(null, 2 * MiB);
    const big = randomBytes(3 * MiB);
    const r = await put(sha(big), 0, big.length, big);
    expect(r.status).toBe(413);
    expect(r.body).toEqual({ error: "quota", kind: "account" });

    const part = randomBytes(2.5 * MiB);
    expect((await put(sha(part), 0, part.length, part.subarray(0, 1.5 * MiB))).status).toBe(200);
    expect((await put(sha(part), 1.5 * MiB, part.length, part.subarray(1.5 * MiB))).status).toBe(413);
    const push = await svc.call("POST", "/api/sync/push", me, {
      changes: [{ t: "task", id: "t", f: "title", v: "x".repeat(600 * 1024), h: stamp(Date.now()) }],
    });
    expect(push.status).toBe(413);
    expect(push.body).toEqual({ error: "quota" });
  });

  it("refuses a chunk over 8 MiB as too large, not as a full quota", async () => {
    const r = await put("b".repeat(64), 0, CHUNK + 1, randomBytes(CHUNK + 1));
    expect(r.status).toBe(413);
    expect(r.body.error).not.toBe("quota");
  });

  it("forgets files on an emptied restore, and keeps those of the snapshot", async () => {
    const kept = randomBytes(100);
    const dropped = randomBytes(200);
    const partial = randomBytes(300);
    await upload(kept);
    svc.controls.snapshot(null);
    await upload(dropped);
    await put(sha(partial), 0, 300, partial.subarray(0, 100));
    svc.controls.restore(null, "snapshot");
    expect(svc.controls.attachments(null).map((a) => a.hash)).toEqual([sha(kept)]);
    expect((await download(sha(dropped))).status).toBe(404);
    expect((await status(sha(partial))).body).toEqual({ stored: false, received: 0 });
    expect(sha((await download(sha(kept))).bytes)).toBe(sha(kept));
    svc.controls.restore(null, "empty");
    expect(svc.controls.attachments(null)).toEqual([]);
    expect((await upload(kept)).body.stored).toBe(true);
  });

  // An in-memory database forgets everything on restart, as it should.
  it.runIf(store === "disk")("keeps an upload in progress across a restart", async () => {
    const bytes = randomBytes(CHUNK + 1000);
    const hash = sha(bytes);
    await put(hash, 0, bytes.length, bytes.subarray(0, 3 * MiB));
    await svc.close();
    // A crash after writing bytes but before recording them leaves extra bytes behind.
    appendFileSync(join(`${data}.attachments`, svc.defaultAccount.id, `${hash}.part`), randomBytes(5000));
    svc = await start();
    expect((await status(hash)).body).toEqual({ stored: false, received: 3 * MiB });
    expect((await upload(bytes)).body).toEqual({ stored: true, received: bytes.length });
    expect(sha((await download(hash)).bytes)).toBe(hash);
  });
});

describe("attachment downloads", () => {
  let svc: TestService;
  let me: Caller;
  beforeEach(async () => {
    svc = await startTestService();
    me = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
  });
  afterEach(() => svc.close());

  const store = async (bytes: Buffer) => {
    const hash = sha(bytes);
    const r = await svc.call("PUT", `/api/attachments/${hash}?offset=0&size=${bytes.length}`, me, bytes);
    expect(r.body.stored).toBe(true);
    return hash;
  };

  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), randomBytes(40)]);
  it.each([
    ["a PNG", png, "image/png", null],
    ["a JPEG", Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), randomBytes(40)]), "image/jpeg", null],
    ["a GIF", Buffer.concat([Buffer.from("GIF89a"), randomBytes(40)]), "image/gif", null],
    ["a WebP", Buffer.concat([Buffer.from("RIFF"), randomBytes(4), Buffer.from("WEBPVP8 "), randomBytes(40)]), "image/webp", null],
    ["an SVG", Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>'), "application/octet-stream", "attachment"],
    ["an HTML page", Buffer.from("<!doctype html><script>fetch('/api/me')</script>"), "application/octet-stream", "attachment"],
    ["a PDF", Buffer.from("%PDF-1.7\n%âãÏÓ\n"), "application/octet-stream", "attachment"],
    ["text claiming to be a PNG", Buffer.from("PNG is what I am"), "application/octet-stream", "attachment"],
  ])("serves %s so that it cannot run as a page", async (_name, bytes, type, disposition) => {
    const hash = await store(bytes);
    const got = await fetchBytes(svc.origin, hash, me);
    expect(got.status).toBe(200);
    expect(got.headers.get("content-type")).toBe(type);
    expect(got.headers.get("content-disposition")).toBe(disposition);
    expect(got.headers.get("x-content-type-options")).toBe("nosniff");
    expect(got.headers.get("content-security-policy")).toBe("sandbox");
    expect(Buffer.from(got.bytes).equals(bytes)).toBe(true);
  });

  it("serves a browser by its cookie alone, and the desktop across origins", async () => {
    const hash = await store(png);
    const browser = await fetchBytes(svc.origin, hash, { cookie: svc.controls.session().cookie, marker: false });
    expect(browser.status).toBe(200);
    const desktop = await fetchBytes(svc.origin, hash, { token: me.token, headers: { Origin: "hollyvane://localhost" } });
    expect(desktop.status).toBe(200);
    expect(desktop.headers.get("access-control-allow-origin")).toBe("hollyvane://localhost");
    const none = await fetchBytes(svc.origin, hash, {});
    expect(none.status).toBe(401);
  });

  it("answers a repeated download from cache, and a HEAD without bytes", async () => {
    const hash = await store(png);
    const again = await fetchBytes(svc.origin, hash, { ...me, headers: { "If-None-Match": `"${hash}"` } });
    expect(again.status).toBe(304);
    const head = await fetch(`${svc.origin}/api/attachments/${hash}`, { method: "HEAD", headers: { Authorization: `Bearer ${me.token}` } });
    expect(head.status).toBe(200);
    expect(head.headers.get("content-length")).toBe(String(png.length));
    expect((await head.arrayBuffer()).byteLength).toBe(0);
  });

  it("refuses hashes that are not 64 lower-case hex digits", async () => {
    for (const bad of ["A".repeat(64), "a".repeat(63), "a".repeat(65), `${"a".repeat(63)}g`, "..%2F..%2Fetc"]) {
      for (const path of [`/api/attachments/${bad}`, `/api/attachments/${bad}/status`]) {
        const r = await svc.call("GET", path, me);
        expect(r.status, path).toBe(400);
      }
    }
  });
});

async function fetchBytes(
  origin: string,
  hash: string,
  who: Caller,
): Promise<{ status: number; headers: Headers; bytes: Uint8Array }> {
  const headers: Record<string, string> = { ...who.headers };
  if (who.token) headers.Authorization = `Bearer ${who.token}`;
  if (who.cookie) headers.Cookie = who.cookie;
  const res = await fetch(`${origin}/api/attachments/${hash}`, { headers });
  return { status: res.status, headers: res.headers, bytes: new Uint8Array(await res.arrayBuffer()) };
}

describe("uploads the client gives up on", () => {
  it("are one log line each, with no stack", async () => {
    const lines: string[] = [];
    const svc = await startTestService({ log: (line: string) => lines.push(line) });
    try {
      const me = onBehalfOf(svc.desktop(), svc.defaultAccount.id);
      const hash = "ab".repeat(32);
      const { request } = await import("node:http");
      for (let i = 0; i < 20; i++) {
        await new Promise<void>((resolve) => {
          const req = request(`${svc.origin}/api/attachments/${hash}?offset=0&size=${CHUNK}`, {
            method: "PUT",
            headers: {
              Authorization: `Bearer ${me.token}`,
              "X-Hollyvane-Account": svc.defaultAccount.id,
              "Content-Type": "application/octet-stream",
              "Content-Length": String(CHUNK),
            },
          });
          req.on("error", () => resolve());
          req.write(new Uint8Array(64 * 1024), () => setTimeout(() => {
            req.destroy();
            resolve();
          }, 20));
        });
      }
      await new Promise((r) => setTimeout(r, 300));
      expect(lines).toEqual(Array.from({ length: 20 }, () => `PUT /api/attachments/${hash}?offset=0&size=${CHUNK}: upload aborted`));
    } finally {
      await svc.close();
    }
  });
});
