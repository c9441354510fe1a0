import { inflateRawSync } from "node:zlib";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { crc32, dosDateTime, writeZip } from "../src/account/zipWriter.js";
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

/** The DOS date and time of every entry, from its local header and its directory record. */
function entryDates(zip: Buffer): { name: string; local: Date; central: Date }[] {
  const read = (time: number, date: number) =>
    new Date(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = zip.readUInt32LE(end + 16);
  const out: { name: string; local: Date; central: Date }[] = [];
  for (let i = 0; i < zip.readUInt16LE(end + 10); i++) {
    const nameLength = zip.readUInt16LE(at + 28);
    const local = zip.readUInt32LE(at + 42);
    out.push({
      name: zip.subarray(at + 46, at + 46 + nameLength).toString("utf8"),
      local: read(zip.readUInt16LE(local + 10), zip.readUInt16LE(local + 12)),
      central: read(zip.readUInt16LE(at + 12), zip.readUInt16LE(at + 14)),
    });
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return out;
}

describe("ZIP entry dates", () => {
  const local = (...parts: [number, number, number, number, number, number]) => new Date(...parts).getTime();
  it.each([
    ["an ordinary moment, to the even second below", local(2027, 0, 15, 9, 30, 45), local(2027, 0, 15, 9, 30, 44)],
    ["the last moment of a year", local(2024, 11, 31, 23, 59, 59), local(2024, 11, 31, 23, 59, 58)],
    ["a leap day", local(2028, 1, 29, 0, 0, 0), local(2028, 1, 29, 0, 0, 0)],
    ["before 1980, clamped to its start", local(1970, 0, 1, 12, 0, 0), local(1980, 0, 1, 0, 0, 0)],
    ["after 2107, clamped to its end", local(2200, 5, 1, 0, 0, 0), local(2107, 11, 31, 23, 59, 58)],
  ])("dates every entry at %s", (_, at, shown) => {
    const zip = writeZip(
      [
        { name: "a.txt", data: Buffer.from("a") },
        { name: "b/c.md", data: Buffer.from("c".repeat(500)) },
      ],
      at,
    );
    expect(entryDates(zip)).toEqual([
      { name: "a.txt", local: new Date(shown), central: new Date(shown) },
      { name: "b/c.md", local: new Date(shown), central: new Date(shown) },
    ]);
  });

  it("never writes a month or day of 0", () => {
    for (const at of [0, Date.UTC(1979, 11, 31), Date.UTC(2030, 6, 1), Number.NaN]) {
      const { date } = dosDateTime(at);
      expect((date >> 5) & 15).toBeGreaterThanOrEqual(1);
      expect(date & 31).toBeGreaterThanOrEqual(1);
    }
  });
});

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

  it("dates its entries at the time of the export", async () => {
    now = new Date(2027, 2, 14, 15, 9, 27).getTime();
    svc.cells.write(svc.defaultAccount.id, [{ t: "task", id: "t1", f: "title", v: "Tea" }]);
    const r = await svc.call("POST", "/api/account/export", svc.browser());
    const zip = Buffer.from(await (await fetch(`${svc.origin}/api${r.body.path}`)).arrayBuffer());
    const dates = entryDates(zip);
    expect(dates.map((d) => d.name)).toEqual(expect.arrayContaining(["records/task.json", "tasks.csv", "README.txt"]));
    const shown = new Date(2027, 2, 14, 15, 9, 26);
    for (const d of dates) expect(d).toEqual({ name: d.name, local: shown, central: shown });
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
