// The attachment manager: adding files, displayable URLs with reference
// counting and safe types, and dropping local copies at the right moment.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../data/engine";
import { formatStamp } from "../data/clock";
import { DEVICE, MemoryStore } from "../data/testSupport";
import { ATTACHMENT_TYPE, AttachmentManager } from "./manager";
import { FakeUploadService, MemoryFileStore, fileOf } from "./testing";
import type { ObjectUrls } from "./urls";

let engine: RecordEngine;
let files: MemoryFileStore;
let service: FakeUploadService;
let urls: ObjectUrls & { made: Blob[]; revoked: string[] };
let stamps = 0;

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  files = new MemoryFileStore();
  service = new FakeUploadService();
  const made: Blob[] = [];
  const revoked: string[] = [];
  urls = {
    made,
    revoked,
    create: (blob) => {
      made.push(blob);
      return `blob:test/${made.length}`;
    },
    revoke: (url) => revoked.push(url),
  };
});

afterEach(() => {
  vi.useRealTimers();
});

async function manager(desktop = false, download = vi.fn(async (_hash: string) => new Blob(["downloaded"], { type: "image/png" }))) {
  const m = new AttachmentManager(engine, files, {
    desktop,
    transport: service.transport,
    download,
    remoteUrl: (hash) => `/api/attachments/${hash}`,
    objectUrls: urls,
  });
  await m.start();
  return m;
}

/** The service's own write of a field, as a pull brings it in. */
function serviceWrites(hash: string, fields: Record<string, unknown>): void {
  const h = formatStamp(1_900_000_000_000 + ++stamps, 0, "00000000-0000-4000-8000-000000000000");
  engine.applyCells(Object.entries(fields).map(([f, v]) => ({ t: ATTACHMENT_TYPE, id: hash, f, v, h, dirty: 0 as const })));
  engine.notify(false);
}

const settle = () => vi.advanceTimersByTimeAsync(0);

describe("adding files", () => {
  it("gives the same file added twice one record and one stored copy, each reference with its own name", async () => {
    const m = await manager();
    const first = fileOf("same bytes", "Report.pdf", "application/pdf");
    const second = fileOf("same bytes", "Copy of report.pdf", "");
    expect(await m.addFile(first.file)).toBe(`![Report.pdf](attachment:${first.hash})`);
    const record = engine.get(ATTACHMENT_TYPE, first.hash)!;
    expect(record.fields).toMatchObject({ name: "Report.pdf", mime: "application/pdf", size: 10, deleted_at: null });
    expect(await m.addFile(second.file)).toBe(`![Copy of report.pdf](attachment:${first.hash})`);
    expect(engine.get(ATTACHMENT_TYPE, first.hash)).toBe(record);
    expect(files.files.size).toBe(1);
    expect((await files.stat(first.hash))?.pending).toBe(true);
    expect(m.notices).toEqual([]);
  });

  it("restores a trashed record and names pasted images by date", async () => {
    const m = await manager();
    const { file, hash } = fileOf(new Uint8Array([137, 80, 78, 71]), "image.png", "image/png");
    serviceWrites(hash, { name: "Pasted image.png", mime: "image/png", size: 4, deleted_at: 1234 });
    const ref = await m.addFile(file);
    expect(ref).toMatch(new RegExp(`^!\\[Pasted image \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.png\\]\\(attachment:${hash}\\)$`));
    expect(engine.get(ATTACHMENT_TYPE, hash)!.fields.deleted_at).toBeNull();
    expect(engine.get(ATTACHMENT_TYPE, hash)!.fields.name).toBe("Pasted image.png");
  });

  it.each([
    { limit: 25, size: 30 * 1024 * 1024, error: "30 MB is over the 25 MB limit for attachments." },
    { limit: undefined, size: 1024 * 1024 * 1024 + 1, error: "1.0 GB is over the 1 GB limit for attachments." },
    { limit: 1024, size: 1536 * 1024 * 1024, error: "1.5 GB is over the 1 GB limit for attachments." },
  ])("refuses a file over the limit (setting $limit)", async ({ limit, size, error }) => {
    if (limit !== undefined) await engine.set("setting", "notes", { attachment_max_mb: limit });
    const m = await manager();
    const big = { name: "video.mov", type: "", size, slice: () => new Blob([]) } as unknown as File;
    expect(await m.addFile(big)).toBeNull();
    expect(m.notices).toEqual([{ id: 1, name: "video.mov", progress: 0, error }]);
    expect(files.files.size).toBe(0);
    m.dismissNotice(1);
    expect(m.notices).toEqual([]);
  });

  it("turns a failure to keep the bytes into a notice", async () => {
    files.put = () => Promise.reject(new Error("QuotaExceededError"));
    const m = await manager();
    expect(await m.addFile(fileOf("x", "a.txt").file)).toBeNull();
    expect(m.notices[0]).toMatchObject({ name: "a.txt", error: "Couldn't save it on this device: QuotaExceededError" });
  });

  it.each([
    { desktop: false, kept: undefined },
    { desktop: true, kept: false },
  ])("of a file the service already stores, keeps a copy only on the desktop ($desktop)", async ({ desktop, kept }) => {
    const { file, hash } = fileOf("already up", "a.txt");
    serviceWrites(hash, { name: "a.txt", stored: true, deleted_at: null });
    const m = await manager(desktop);
    await m.addFiles([file]);
    expect((await files.stat(hash))?.pending).toBe(kept);
    expect(m.pendingCount()).toBe(0);
  });

  const made = { name: "a.png", mime: "image/png", size: 3, created_at: expect.any(Number) as unknown, deleted_at: null };
  it.each([
    { case: "a new file", before: null, write: made },
    { case: "a file already recorded", before: { name: "old.png", deleted_at: null }, write: null },
    { case: "a file whose record is in the trash", before: { name: "old.png", deleted_at: 5 }, write: { deleted_at: null } },
    { case: "a file recorded without a name", before: { name: "", deleted_at: null }, write: made },
  ])("keeps $case and hands back its record's write instead of making it", async ({ before, write }) => {
    const m = await manager();
    const { file, hash } = fileOf("abc", "a.png", "image/png");
    if (before) serviceWrites(hash, before);
    const was = engine.get(ATTACHMENT_TYPE, hash);
    const kept = await m.keepFile(file);
    expect(kept).toEqual({ hash, ref: `![a.png](attachment:${hash})`, record: write && { type: ATTACHMENT_TYPE, id: hash, fields: write } });
    // Nothing written yet; the bytes are kept.
    expect(engine.get(ATTACHMENT_TYPE, hash)).toBe(was);
    expect((await files.stat(hash))?.pending).toBe(true);
    expect(m.notices).toEqual([]);
  });

  it("uploads what it added", async () => {
    const m = await manager();
    const { file, hash } = fileOf("to upload", "a.txt");
    await m.addFiles([file]);
    await settle();
    expect(service.stored.has(hash)).toBe(true);
  });
});

describe("displayable URLs", () => {
  it("shares one object URL per hash and revokes it 10 s after its last user, unless acquired again", async () => {
    const m = await manager();
    const { file, hash } = fileOf("bytes", "a.png", "image/png");
    await m.addFile(file);
    const [a, b] = await Promise.all([m.acquire(hash), m.acquire(hash)]);
    expect(a).toBe("blob:test/1");
    expect(b).toBe(a);
    m.release(hash);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(urls.revoked).toEqual([]);
    m.release(hash);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(await m.acquire(hash)).toBe(a);
    m.release(hash);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(urls.revoked).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(urls.revoked).toEqual([a]);
    expect(await m.acquire(hash)).toBe("blob:test/2");
    m.release(hash);
    m.release(hash); // one release too many changes nothing
    expect(urls.made).toHaveLength(2);
  });

  it.each([
    { mime: "image/svg+xml", own: "image/svg+xml", shown: "application/octet-stream" },
    { mime: "text/html", own: "text/html", shown: "application/octet-stream" },
    { mime: "image/png", own: "", shown: "image/png" },
    { mime: undefined, own: "image/jpeg", shown: "image/jpeg" },
  ])("shows local bytes of $mime (own type $own) as $shown", async ({ mime, own, shown }) => {
    const { hash } = fileOf(`<svg>${shown}</svg>`);
    await files.put(hash, new Blob(["<svg onload=alert(1)>"], { type: own }), true);
    if (mime) serviceWrites(hash, { name: "x", mime });
    const m = await manager();
    await m.acquire(hash);
    expect(urls.made[0]!.type).toBe(shown);
  });

  it("has nothing to show before the service stores a file; then a browser links to it and a desktop keeps a download", async () => {
    const { hash } = fileOf("remote");
    const web = await manager(false);
    expect(await web.acquire(hash)).toBeNull();
    serviceWrites(hash, { name: "remote.png", mime: "image/png", stored: true });
    expect(await web.acquire(hash)).toBe(`/api/attachments/${hash}`);

    const download = vi.fn(async () => new Blob(["downloaded"], { type: "image/png" }));
    const desk = await manager(true, download);
    expect(await desk.acquire(hash)).toMatch(/^blob:/);
    await settle();
    expect((await files.stat(hash))?.pending).toBe(false);
    expect(download).toHaveBeenCalledTimes(1);
  });

  it("a failed download shows nothing and is tried again next time", async () => {
    const { hash } = fileOf("remote");
    serviceWrites(hash, { name: "r.png", mime: "image/png", stored: true });
    const download = vi.fn().mockRejectedValueOnce(new TypeError("fetch failed")).mockResolvedValue(new Blob(["ok"]));
    const m = await manager(true, download);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    expect(await m.acquire(hash)).toBeNull();
    expect(await m.acquire(hash)).toMatch(/^blob:/);
  });
});

describe("local copies", () => {
  it("a browser keeps an uploaded file until the record says the service stores it", async () => {
    const m = await manager(false);
    const { file, hash } = fileOf("kept until stored", "a.txt");
    await m.addFiles([file]);
    await settle();
    expect(service.stored.has(hash)).toBe(true);
    expect(await files.stat(hash)).toEqual({ hash, size: 17, pending: false });
    expect(await m.acquire(hash)).toMatch(/^blob:/);

    serviceWrites(hash, { stored: true });
    await settle();
    expect(await files.stat(hash)).toBeUndefined();
  });

  it("a browser that closed before the record arrived drops the copy in its next page; a desktop keeps its copy", async () => {
    const { file, hash } = fileOf("uploaded last time", "b.txt");
    await files.put(hash, file, false);
    const desk = await manager(true);
    serviceWrites(hash, { name: "b.txt", stored: true });
    await settle();
    expect(await files.has(hash)).toBe(true);
    desk.stop();
    await manager(false);
    await settle();
    expect(await files.has(hash)).toBe(false);
  });

  it("drops uploaded copies of files the service no longer stores, and revokes their unused URL at once", async () => {
    const up = fileOf("uploaded");
    const waiting = fileOf("still pending");
    await files.put(up.hash, up.file, false);
    await files.put(waiting.hash, waiting.file, true);
    const m = await manager(true);
    await m.acquire(up.hash);
    m.release(up.hash);
    serviceWrites(up.hash, { name: "u", stored: false, deleted_at: 5 });
    serviceWrites(waiting.hash, { name: "w", stored: false });
    await settle();
    expect(urls.revoked).toEqual(["blob:test/1"]);
    expect(await files.has(up.hash)).toBe(false);
    expect(await files.has(waiting.hash)).toBe(true);
  });

  it("after a restore sends every local file again, except those the service gave up", async () => {
    const a = fileOf("a");
    const b = fileOf("b");
    const c = fileOf("c");
    for (const f of [a, b, c]) await files.put(f.hash, f.file, false);
    serviceWrites(c.hash, { name: "c", stored: false });
    files.delete = async () => undefined; // c's copy outlives its drop
    const m = await manager(true);
    service.putFaults.push(new TypeError("fetch failed"));
    await m.resendAll();
    expect((await files.stat(c.hash))?.pending).toBe(false);
    expect(service.calls.filter((x) => x.startsWith("status:")).length).toBeGreaterThanOrEqual(2);
    await vi.advanceTimersByTimeAsync(2000);
    expect(service.stored.has(a.hash) && service.stored.has(b.hash)).toBe(true);
    expect(service.stored.has(c.hash)).toBe(false);
  });
});
