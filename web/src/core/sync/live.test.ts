import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordEngine } from "../data/engine";
import { DEVICE, MemoryStore } from "../data/testSupport";
import { onCalendarNotice } from "./calendarNotices";
import { syncClient } from "./client";
import { FakeService } from "./fakeService";
import { liveSync, type LiveEnvironment, type SocketLike } from "./live";
import { changeSyncState, syncState, type SyncStatus } from "./state";

class FakeSocket implements SocketLike {
  onopen: ((ev: unknown) => void) | null = null;
  onclose: ((ev: unknown) => void) | null = null;
  onerror: ((ev: unknown) => void) | null = null;
  onmessage: ((ev: { data: unknown }) => void) | null = null;
  readonly sent: string[] = [];
  closed = false;
  constructor(readonly url: string) {}
  send(data: string): void {
    this.sent.push(data);
  }
  close(): void {
    this.closed = true;
  }
  /** The service side. */
  open(): void {
    this.onopen?.({});
  }
  drop(): void {
    this.onclose?.({});
  }
  message(data: unknown): void {
    this.onmessage?.({ data: typeof data === "string" ? data : JSON.stringify(data) });
  }
}

let stop: (() => void) | null = null;
let engine: RecordEngine;

beforeEach(async () => {
  vi.useFakeTimers();
  const service = new FakeService();
  engine = await RecordEngine.open(new MemoryStore([], { account_id: "acc-1", epoch: "e1", cursor: 10 }), service.transport, DEVICE);
});

afterEach(() => {
  stop?.();
  stop = null;
  syncClient(engine).detach();
  vi.useRealTimers();
});

function start(token?: string, bodies = { syncAll: vi.fn(), pendingCount: () => 0, resendAll: vi.fn(async () => undefined) }) {
  const sockets: FakeSocket[] = [];
  const win = new EventTarget();
  const doc = Object.assign(new EventTarget(), { visibilityState: "hidden" });
  const uploads = { kick: vi.fn(), pendingCount: () => 0, resendAll: vi.fn(async () => undefined) };
  const requestSync = vi.spyOn(engine, "requestSync").mockImplementation(() => undefined);
  const env: LiveEnvironment = {
    openSocket: (url) => {
      const s = new FakeSocket(url);
      sockets.push(s);
      return s;
    },
    window: win,
    document: doc,
    pageUrl: "https://app.example.com/tasks",
  };
  stop = liveSync(engine, { base: token ? "http://127.0.0.1:8787/api" : "/api", token }, bodies, uploads, env);
  return { sockets, win, doc, bodies, uploads, requestSync };
}

describe("the socket", () => {
  it("opens beside the API and a desktop sends its token first; a browser never does", () => {
    const desktop = start("tok-1");
    expect(desktop.sockets[0]!.url).toBe("ws://127.0.0.1:8787/api/sync/ws");
    desktop.sockets[0]!.open();
    expect(desktop.sockets[0]!.sent.map((s) => JSON.parse(s))).toEqual([{ type: "auth", token: "tok-1" }]);
    expect(desktop.requestSync).toHaveBeenCalledTimes(1);
    stop!();

    const browser = start();
    expect(browser.sockets[0]!.url).toBe("wss://app.example.com/api/sync/ws");
    browser.sockets[0]!.open();
    expect(browser.sockets[0]!.sent).toEqual([]);
  });

  it("reconnects after 1000, 2000 and 4000 ms, at most 30000, and at once when the network returns", () => {
    const { sockets, win } = start();
    const delays: number[] = [];
    for (let i = 0; i < 7; i++) {
      sockets.at(-1)!.drop();
      const before = sockets.length;
      let waited = 0;
      while (sockets.length === before && waited < 100_000) {
        vi.advanceTimersByTime(100);
        waited += 100;
      }
      delays.push(waited);
    }
    expect(delays).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);

    sockets.at(-1)!.drop();
    const before = sockets.length;
    win.dispatchEvent(new Event("online"));
    expect(sockets).toHaveLength(before + 1);
    // The pending reconnect was cancelled, and the next delay is back at 1000 ms.
    vi.advanceTimersByTime(60_000 - 1);
    expect(sockets).toHaveLength(before + 1);
    sockets.at(-1)!.drop();
    vi.advanceTimersByTime(1000);
    expect(sockets).toHaveLength(before + 2);
  });

  it("an opened socket resets the delay", () => {
    const { sockets } = start();
    sockets[0]!.drop();
    vi.advanceTimersByTime(1000);
    sockets[1]!.drop();
    vi.advanceTimersByTime(2000);
    sockets[2]!.open();
    sockets[2]!.drop();
    vi.advanceTimersByTime(1000);
    expect(sockets).toHaveLength(4);
  });

  it("stops for good: no reconnect, no timers, no listeners", () => {
    const { sockets, win, requestSync } = start();
    stop!();
    stop = null;
    expect(sockets[0]!.closed).toBe(true);
    sockets[0]!.drop();
    win.dispatchEvent(new Event("online"));
    win.dispatchEvent(new Event("offline"));
    vi.advanceTimersByTime(120_000);
    expect(sockets).toHaveLength(1);
    expect(requestSync).toHaveBeenCalledTimes(1);
    expect(syncState(engine).status).toBe("idle");
  });
});

describe("messages", () => {
  it.each([
    { name: "changed ahead of the cursor", msg: { type: "changed", seq: 11 }, syncs: 1 },
    { name: "changed at the cursor", msg: { type: "changed", seq: 10 }, syncs: 0 },
    { name: "changed behind the cursor", msg: { type: "changed", seq: 3 }, syncs: 0 },
    { name: "changed without a seq", msg: { type: "changed" }, syncs: 0 },
    { name: "hello at the cursor, same epoch", msg: { type: "hello", account: "acc-1", epoch: "e1", seq: 10 }, syncs: 0 },
    { name: "hello with another epoch", msg: { type: "hello", account: "acc-1", epoch: "e2", seq: 10 }, syncs: 1 },
    { name: "hello ahead", msg: { type: "hello", account: "acc-1", epoch: "e1", seq: 12 }, syncs: 1 },
    { name: "an unknown type", msg: { type: "party", seq: 99 }, syncs: 0 },
    { name: "a frame that is not JSON", msg: "{nope", syncs: 0 },
    { name: "a frame that is JSON but no object", msg: "12", syncs: 0 },
  ])("$name requests $syncs sync(s) while nothing is dirty", ({ msg, syncs }) => {
    const { sockets, requestSync } = start();
    requestSync.mockClear();
    sockets[0]!.message(msg);
    expect(requestSync).toHaveBeenCalledTimes(syncs);
  });

  it("any notice requests a sync while cells are dirty", async () => {
    const { sockets, requestSync } = start();
    await engine.set("task", "t", { title: "x" });
    requestSync.mockClear();
    sockets[0]!.message({ type: "changed", seq: 1 });
    expect(requestSync).toHaveBeenCalledTimes(1);
  });

  it("hello nudges the note bodies and the uploads", () => {
    const { sockets, bodies, uploads } = start();
    sockets[0]!.message({ type: "hello", account: "acc-1", epoch: "e1", seq: 10 });
    expect(bodies.syncAll).toHaveBeenCalledTimes(1);
    expect(uploads.kick).toHaveBeenCalledTimes(1);
  });

  it("a hello naming another account quarantines; later messages are ignored", () => {
    const { sockets, requestSync, bodies } = start();
    requestSync.mockClear();
    sockets[0]!.message({ type: "hello", account: "acc-2", epoch: "e1", seq: 99 });
    expect(syncState(engine).quarantine).toMatchObject({ serverAccount: "acc-2" });
    sockets[0]!.message({ type: "changed", seq: 200 });
    expect(requestSync).not.toHaveBeenCalled();
    expect(bodies.syncAll).not.toHaveBeenCalled();
  });

  it("hands calendar news to the calendar listeners", () => {
    const { sockets } = start();
    const notices: unknown[] = [];
    const off = onCalendarNotice((n) => notices.push(n));
    sockets[0]!.message({ type: "calendar-events", calendars: ["primary", 3], list: true, at: 5 });
    off();
    sockets[0]!.message({ type: "calendar-events", calendars: [] });
    expect(notices).toEqual([{ calendars: ["primary"], list: true, at: 5 }]);
  });

  it("ignores messages of a socket it has replaced", () => {
    const { sockets, requestSync } = start();
    const old = sockets[0]!;
    old.drop();
    vi.advanceTimersByTime(1000);
    requestSync.mockClear();
    old.message({ type: "changed", seq: 50 });
    expect(requestSync).not.toHaveBeenCalled();
  });
});

describe("triggers", () => {
  it("every 60 s, on visibility and when online: engine sync, note bodies and uploads", () => {
    const { win, doc, bodies, uploads, requestSync } = start();
    requestSync.mockClear();
    vi.advanceTimersByTime(60_000);
    expect([requestSync.mock.calls.length, bodies.syncAll.mock.calls.length, uploads.kick.mock.calls.length]).toEqual([1, 1, 1]);
    doc.dispatchEvent(new Event("visibilitychange"));
    expect(requestSync).toHaveBeenCalledTimes(1);
    doc.visibilityState = "visible";
    doc.dispatchEvent(new Event("visibilitychange"));
    expect(requestSync).toHaveBeenCalledTimes(2);
    win.dispatchEvent(new Event("online"));
    expect([requestSync.mock.calls.length, bodies.syncAll.mock.calls.length, uploads.kick.mock.calls.length]).toEqual([3, 3, 3]);
  });

  it.each<[before: SyncStatus, after: SyncStatus]>([
    ["idle", "offline"],
    ["syncing", "offline"],
    ["error", "offline"],
    ["offline", "offline"],
    ["unauthorized", "unauthorized"],
    ["quarantined", "quarantined"],
  ])("when the network goes, the status %s becomes %s at once, without a run", (before, after) => {
    const { win, requestSync } = start();
    changeSyncState(engine, { status: before });
    requestSync.mockClear();
    const seen: SyncStatus[] = [];
    const unsubscribe = engine.subscribe(() => seen.push(syncState(engine).status));
    win.dispatchEvent(new Event("offline"));
    unsubscribe();
    expect(syncState(engine).status).toBe(after);
    expect(seen).toEqual(before === after ? [] : [after]);
    expect(requestSync).not.toHaveBeenCalled();
  });

  it("a note-body sync that throws does not stop the upload kick", () => {
    const bodies = {
      syncAll: vi.fn(() => {
        throw new Error("boom");
      }),
      pendingCount: () => 0,
      resendAll: vi.fn(async () => undefined),
    };
    const { uploads } = start(undefined, bodies);
    vi.advanceTimersByTime(60_000);
    expect(uploads.kick).toHaveBeenCalledTimes(1);
  });
});
