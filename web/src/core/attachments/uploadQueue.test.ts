// The upload queue: chunks from the service's offset, resuming after an
// interruption, conflicts, refusals, the quota hold and the back-off.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../api/errors";
import { MiB } from "./hash";
import { patternBytes } from "../../test/bytes";
import { FakeUploadService, MemoryFileStore, fileOf } from "./testing";
import { QUOTA_HOLD_MS, UploadQueue, backoff, type UploadQueueOptions } from "./uploadQueue";

let store: MemoryFileStore;
let service: FakeUploadService;

beforeEach(() => {
  vi.useFakeTimers();
  store = new MemoryFileStore();
  service = new FakeUploadService();
});

afterEach(() => {
  vi.useRealTimers();
});

const text = (n: number, seed = 0): string => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + ((i + seed) % 26))).join("");

async function pending(content: string | Uint8Array): Promise<string> {
  const { file, hash } = fileOf(content);
  await store.put(hash, file, true);
  return hash;
}

function queue(options: UploadQueueOptions = {}): UploadQueue {
  return new UploadQueue(store, service.transport, { chunkSize: 4, ...options });
}

const offline = () => new TypeError("fetch failed");
const run = (q: UploadQueue) => vi.advanceTimersByTimeAsync(0).then(() => q.kick());

describe("uploading", () => {
  it("sends a 20 MiB file in 8 MiB chunks, keeps it as not pending and asks for the record", async () => {
    const hash = await pending(patternBytes(20 * MiB));
    const stored = vi.fn();
    const q = new UploadQueue(store, service.transport, { onStored: stored });
    await run(q);
    expect(service.puts()).toEqual([0, 8 * MiB, 16 * MiB].map((o) => `put:${hash.slice(0, 4)}:${o}`));
    expect(service.stored.has(hash)).toBe(true);
    expect((await store.stat(hash))?.pending).toBe(false);
    expect(stored).toHaveBeenCalledWith(hash);
    expect(q.pendingCount()).toBe(0);
  }, 30_000);

  it("resumes at the service's offset after a cut connection, in the same page and after a restart", async () => {
    const hash = await pending(text(20));
    const short = hash.slice(0, 4);
    // The third chunk's connection drops after 1 of its 4 bytes arrived.
    const q = queue({ concurrency: 1 });
    let puts = 0;
    const put = service.transport.put;
    service.transport.put = (...args) => {
      if (++puts === 3) service.putFaults.push({ keep: 1, error: offline() });
      return put(...args);
    };
    await run(q);
    expect(q.progress(hash)).toMatchObject({ state: "waiting", sent: 8 });
    expect(service.puts()).toEqual([`put:${short}:0`, `put:${short}:4`, `put:${short}:8`]);

    // The page closes; the next one finds the pending file and resumes at 9.
    q.stop();
    const next = queue({ concurrency: 1 });
    await run(next);
    expect(service.puts().slice(3)).toEqual([`put:${short}:9`, `put:${short}:13`, `put:${short}:17`]);
    expect(service.stored.has(hash)).toBe(true);
    expect(next.pendingCount()).toBe(0);
  });

  it("runs two uploads at once and drops files that vanished or were uploaded meanwhile", async () => {
    for (let i = 0; i < 5; i++) await pending(text(12, i));
    const q = queue();
    await run(q);
    expect(service.maxInFlight).toBe(2);
    expect(service.stored.size).toBe(5);

    const gone = await pending("deleted before its turn");
    const done = await pending("uploaded by another tab");
    const later = queue({ concurrency: 1 });
    const started = later.kick();
    await store.delete(gone);
    await store.setPending(done, false);
    await started;
    expect(later.pendingCount()).toBe(0);
    expect(service.calls.some((c) => c.startsWith(`status:${gone.slice(0, 4)}`))).toBe(false);
  });
});

describe("conflicts and refusals", () => {
  it.each([
    { conflicts: 3, state: undefined },
    { conflicts: 5, state: undefined },
    { conflicts: 6, state: "failed" },
  ])("$conflicts conflicts in one upload: $state", async ({ conflicts, state }) => {
    const hash = await pending(text(10));
    for (let i = 0; i < conflicts; i++) service.putFaults.push(new HttpError(409, "Conflict", { error: "offset" }));
    const q = queue();
    await run(q);
    if (state === undefined) {
      expect(service.stored.has(hash)).toBe(true);
      expect(q.progress(hash)).toBeUndefined();
    } else {
      expect(q.progress(hash)).toMatchObject({ state, error: "offset" });
      // Not permanent: the next kick tries again.
      await q.kick();
      expect(service.stored.has(hash)).toBe(true);
    }
  });

  it.each([
    {
      name: "a service holding more than the file",
      lie: { stored: false, received: 12 },
      error: "The server did not accept HASH… (has 12 of 10 bytes).",
    },
    {
      name: "a service that never stores the whole file",
      lie: "after",
      error: "The server did not accept HASH… (has 10 of 10 bytes).",
    },
    { name: "a hash mismatch", fault: new HttpError(400, "Bad Request", { error: "hash_mismatch" }), error: "hash_mismatch" },
    { name: "a 413 other than quota", fault: new HttpError(413, "Payload Too Large", { error: "too_large" }), error: "too_large" },
  ])("$name fails the item for good", async ({ lie, fault, error }) => {
    const hash = await pending(text(10));
    if (lie === "after") service.lie = () => (service.puts().length > 0 ? { stored: false, received: 10 } : null);
    else if (lie) service.lie = () => lie as { stored: boolean; received: number };
    if (fault) service.putFaults.push(fault);
    const q = queue({ chunkSize: 100 });
    await run(q);
    expect(q.progress(hash)).toMatchObject({ state: "failed", error: error.replace("HASH", hash.slice(0, 8)) });
    const calls = service.calls.length;
    await q.kick();
    expect(service.calls.length).toBe(calls);
    expect((await store.stat(hash))?.pending).toBe(true);
  });

  it("retries other refusals at the next kick", async () => {
    const hash = await pending(text(10));
    service.statusFaults.push(new HttpError(404, "Not Found", null));
    const q = queue();
    await run(q);
    expect(q.progress(hash)).toMatchObject({ state: "failed", error: "Not Found" });
    await q.kick();
    expect(service.stored.has(hash)).toBe(true);
  });
});

describe("quota and back-off", () => {
  it("holds an item over quota for ten minutes while the others go on", async () => {
    const full = await pending(text(10));
    const other = await pending(text(10, 5));
    service.lie = null;
    const put = service.transport.put;
    service.transport.put = (hash, ...rest) =>
      hash === full ? Promise.reject(new HttpError(413, "Payload Too Large", { error: "quota", kind: "server_space" })) : put(hash, ...rest);
    const q = queue();
    await run(q);
    expect(service.stored.has(other)).toBe(true);
    expect(q.progress(full)).toMatchObject({ state: "failed", error: "The server is short on space; it uploads later" });
    service.transport.put = put;
    await vi.advanceTimersByTimeAsync(QUOTA_HOLD_MS - 1000);
    await q.kick();
    expect(q.progress(full)?.state).toBe("failed");
    await vi.advanceTimersByTimeAsync(1000);
    await q.kick();
    expect(service.stored.has(full)).toBe(true);
  });

  it("backs off from 2 s, doubling to 5 minutes, blocking every worker; a kick ends the wait", async () => {
    expect([1, 2, 3, 8, 9, 20].map(backoff)).toEqual([2000, 4000, 8000, 256000, 300000, 300000]);
    const a = await pending(text(10));
    await pending(text(10, 3));
    const statusCalls = () => service.calls.filter((c) => c.startsWith("status:")).length;
    service.statusFaults.push(offline(), offline(), offline(), offline());
    const q = queue({ concurrency: 1 });
    await run(q);
    expect(statusCalls()).toBe(1);
    expect(q.progress(a)?.state).toBe("waiting");
    await vi.advanceTimersByTimeAsync(1999);
    expect(statusCalls()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(statusCalls()).toBe(2);
    await vi.advanceTimersByTimeAsync(4000);
    expect(statusCalls()).toBe(3);
    // Server errors back off too; the kick of a trigger does not wait for the 8 s.
    await q.kick();
    expect(statusCalls()).toBe(4);
    await vi.advanceTimersByTimeAsync(0);
    await q.kick();
    expect(service.stored.size).toBe(2);
  });

  it("treats 5xx replies as transient", async () => {
    const hash = await pending(text(10));
    service.putFaults.push(new HttpError(503, "Service Unavailable", null));
    const q = queue();
    await run(q);
    expect(q.progress(hash)).toMatchObject({ state: "waiting", error: "Service Unavailable" });
    await vi.advanceTimersByTimeAsync(2000);
    expect(service.stored.has(hash)).toBe(true);
  });
});

describe("holding", () => {
  /** Resolves once the queue has no run going (a held kick starts none). */
  const settle = async (q: UploadQueue): Promise<void> => {
    await vi.advanceTimersByTimeAsync(0);
    await q.kick();
  };

  it("starts nothing while held; the last of several releases starts the waiting files", async () => {
    const hashes = [await pending(text(10, 1)), await pending(text(10, 2))];
    const q = queue();
    const first = q.hold();
    const second = q.hold();
    await settle(q);
    expect(service.calls).toEqual([]);
    first();
    // Released twice: still one hold in force.
    first();
    await settle(q);
    expect(service.calls).toEqual([]);
    second();
    await vi.advanceTimersByTimeAsync(0);
    await q.kick();
    expect(hashes.every((h) => service.stored.has(h))).toBe(true);
    expect(q.pendingCount()).toBe(0);
  });

  it("lets the upload under way finish and keeps the next one waiting", async () => {
    const a = await pending(text(12, 3));
    const b = await pending(text(12, 4));
    const q = queue({ concurrency: 1 });
    let release: (() => void) | null = null;
    const put = service.transport.put;
    service.transport.put = (...args) => {
      // Held while the first file's first chunk is on its way.
      release ??= q.hold();
      return put(...args);
    };
    await run(q);
    const [one, other] = service.stored.has(a) ? [a, b] : [b, a];
    expect(service.stored.has(one)).toBe(true);
    expect(service.stored.has(other)).toBe(false);
    expect(q.progress(other)?.state).toBe("queued");
    release!();
    await settle(q);
    expect(service.stored.has(other)).toBe(true);
  });

  it("starts nothing at the release when the queue was stopped meanwhile", async () => {
    await pending(text(8, 5));
    const q = queue();
    const release = q.hold();
    q.stop();
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(service.calls).toEqual([]);
    q.resume();
    await q.kick();
    expect(service.stored.size).toBe(1);
  });

  it("ends a back-off wait at the release, as a kick does", async () => {
    const hash = await pending(text(8, 6));
    const q = queue();
    service.statusFaults.push(offline());
    await run(q);
    expect(q.progress(hash)?.state).toBe("waiting");
    const release = q.hold();
    // The back-off's own kick comes and goes while held.
    await vi.advanceTimersByTimeAsync(backoff(1));
    expect(service.stored.has(hash)).toBe(false);
    release();
    await settle(q);
    expect(service.stored.has(hash)).toBe(true);
  });
});
