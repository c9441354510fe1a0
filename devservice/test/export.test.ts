import { inflateRawSync } from "node:zlib";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { crc32 } from "../src/account/zipWriter.js";
import { type TestService, startTestService } from "./helpers.js";

/** The entries of a ZIP by name, read from its central directory, CRCs checked. */
function unzip(zip: Buffer): Map<string, string> {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const out = new Map<string, string>();
  for (let i = 0; i < count; i++) {
    expect(zip.readUInt32LE(at)).toBe(0x02014b50);
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString("utf8");
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const raw = zip.subarray(start, start + size);
    const data = method === 8 ? inflateRawSync(raw) : raw;
    expect(crc32(data)).toBe(crc);
    out.set(name, data.toString("utf8"));
    at += 46 + nameLength + extra;
  }
  return out;
}

describe("the account export", () => {
  let svc: TestService;
  let now = 1_800_000_000_000;
  beforeEach(async () => {
    now = 1_800_000_000_000;
    svc = await startTestService({ now: () => now });
  });
  afterEach(() => svc.close());

  it("is one ZIP of notes in their folders, records, a task sheet and files", async () => {
    const account = svc.defaultAccount.id;
    svc.cells.write(account, [
      { t: "folder", id: "f1", f: "name", v: "Work/Plans" },
      { t: "folder", id: "f1", f: "deleted_at", v: null },
      { t: "note", id: "n1", f: "title", v: "Weekly: review" },
      { t: "note", id: "n1", f: "folder_id", v: "f1" },
      { t: "note", id: "n1", f: "deleted_at", v: null },
      { t: "task", id: "t1", f: "title", v: 'Call "Ann", then write' },
      { t: "task", id: "t1", f: "deleted_at", v: null },
    ]);
    svc.bodies.change(account, "n1", (text) => text.insert(0, "# Weekly\n\n- [ ] plan\n"));
    const who = svc.browser();
    const r = await svc.call("POST", "/api/account/export", who);
    expect(r.status).toBe(200);
    expect(r.body.path).toMatch(/^\/account\/export\/[\w-]+$/);
    expect(r.body.expires_at).toBe(Math.floor(now / 1000) + 600);

    // Fetched without any credentials, as the desktop does.
    const download = await fetch(`${svc.origin}/api${r.body.path}`);
    expect(download.status).toBe(200);
    expect(download.headers.get("content-type")).toBe("application/zip");
    expect(download.headers.get("content-disposition")).toContain("attachment");
    const files = unzip(Buffer.from(await download.arrayBuffer()));
    expect(files.get("notes/Work Plans/Weekly review.md")).toBe("# Weekly\n\n- [ ] plan\n");
    expect(JSON.parse(files.get("records/task.json")!)).toEqual([{ id: "t1", title: 'Call "Ann", then write', deleted_at: null }]);
    expect(files.get("tasks.csv")!.split("\r\n")[1]).toBe('t1,"Call ""Ann"", then write",,,,,,,,');
  });

  it("allows one export every 10 minutes, and the link expires", async () => {
    const who = svc.browser();
    const first = await svc.call("POST", "/api/account/export", who);
    now += 60_000;
    const again = await svc.call("POST", "/api/account/export", who);
    expect(again.status).toBe(429);
    expect(again.body.retry_after).toBe(540);
    expect(again.headers.get("retry-after")).toBe("540");
    now += 540_000;
    expect((await fetch(`${svc.origin}/api${first.body.path}`)).status).toBe(404);
    expect((await svc.call("POST", "/api/account/export", who)).status).toBe(200);
    expect((await fetch(`${svc.origin}/api/account/export/guess`)).status).toBe(404);
  });

  it("needs a signed-in caller", async () => {
    expect((await svc.call("POST", "/api/account/export")).status).toBe(401);
  });
});
