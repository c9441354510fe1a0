import { afterEach, describe, expect, it, vi } from "vitest";
import { readMe } from "../../core/api/service";
import type { Config } from "../pairing/config";
import { addressAtNewOrigin, handedOverPath } from "./address";
import { checkMoved } from "./check";
import { drainPending, type DrainDeps } from "./drain";
import { followMove } from "./follow";
import { requestHandoff } from "./handoff";
import { moveWatcher } from "./watcher";
import { validMovedTo } from "./validMovedTo";

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

describe("validMovedTo", () => {
  const here = "https://old.example.com";
  it.each([
    ["https://new.example.com", "https://new.example.com"],
    ["https://new.example.com/app///", "https://new.example.com/app"],
    ["https://new.example.com/?x=1#y", "https://new.example.com"],
    ["http://127.0.0.1:8787/", "http://127.0.0.1:8787"],
    ["http://localhost:3000", "http://localhost:3000"],
    ["http://[::1]:3000/x/", "http://[::1]:3000/x"],
    ["http://127.9.9.9", "http://127.9.9.9"],
    ["HTTPS://NEW.example.com", "https://new.example.com"],
  ])("accepts %j as %j", (text, address) => {
    expect(validMovedTo(text, here)).toBe(address);
  });

  it.each([
    ["", "empty"],
    [null, "not a text"],
    [42, "not a text"],
    ["new.example.com", "not a URL"],
    ["http://new.example.com", "plain http elsewhere"],
    ["http://192.168.0.2", "plain http on the network"],
    ["ftp://new.example.com", "another scheme"],
    ["javascript:alert(1)", "a script"],
    ["https://old.example.com/else", "the same origin"],
    ["https://user:pw@new.example.com", "a user and password"],
    ["https://user@new.example.com", "a user name"],
  ])("refuses %j (%s)", (text, _why) => {
    expect(validMovedTo(text, here)).toBeNull();
  });

  it("lets any origin pass for the desktop", () => {
    expect(validMovedTo("https://old.example.com/", "")).toBe("https://old.example.com");
  });
});

describe("checkMoved", () => {
  it("asks /health without cookies or cache and reads a valid moved_to", async () => {
    const fetcher = vi.fn(async (_url: string, _init?: RequestInit) => json(200, { ok: true, moved_to: "https://new.example.com/" }));
    expect(await checkMoved("https://old.example.com/api", { fetcher, currentOrigin: "https://old.example.com" })).toBe(
      "https://new.example.com",
    );
    const [url, init] = fetcher.mock.calls[0]!;
    expect(url).toBe("https://old.example.com/api/health");
    expect(init).toMatchObject({ credentials: "omit", cache: "no-store" });
  });

  it.each([
    ["a non-2xx reply", async () => json(503, { moved_to: "https://new.example.com" })],
    ["no moved_to", async () => json(200, { ok: true })],
    ["an invalid moved_to", async () => json(200, { moved_to: "http://new.example.com" })],
    ["an unreadable reply", async () => new Response("<html>", { status: 200 })],
    ["a network failure", async () => Promise.reject(new TypeError("fetch failed"))],
  ])("gives null for %s", async (_name, fetcher) => {
    expect(await checkMoved("/api", { fetcher, currentOrigin: "" })).toBeNull();
  });
});

describe("followMove", () => {
  const config: Config = {
    serverUrl: "https://old.example.com",
    token: "tok",
    deviceName: "Desk",
    accountId: "u1",
    accountEmail: "a@b.c",
  };
  const me = (moved_to: unknown, user: string | null = "u1") => readMe({ user: user ? { id: user, email: "a@b.c" } : null, moved_to });

  function deps(answer: () => Promise<Response>) {
    const saved: unknown[] = [];
    const connected: string[] = [];
    const fetcher = vi.fn(async (_url: string, _init?: RequestInit) => answer());
    return {
      saved,
      connected,
      fetcher,
      deps: {
        fetcher,
        limitMs: 50,
        setConfig: async (patch: unknown) => void saved.push(patch),
        connectTo: (url: string) => void connected.push(url),
      },
    };
  }

  it("switches once the new address serves the same user with this token", async () => {
    const d = deps(async () => json(200, { user: { id: "u1", email: "a@b.c" } }));
    expect(await followMove(config, me("https://new.example.com/"), d.deps)).toBe("https://new.example.com");
    expect(d.saved).toEqual([{ serverUrl: "https://new.example.com" }]);
    expect(d.connected).toEqual(["https://new.example.com"]);
    const [url, init] = d.fetcher.mock.calls[0]!;
    expect(url).toBe("https://new.example.com/api/me");
    expect(init?.credentials).toBe("omit");
    expect((init?.headers as Record<string, string>).Authorization).toBe("Bearer tok");
  });

  it.each([
    ["another user", me("https://new.example.com"), async () => json(200, { user: { id: "u2", email: "x@y.z" } })],
    ["no user where one was", me("https://new.example.com"), async () => json(200, { user: null })],
    ["a move of its own", me("https://new.example.com"), async () => json(200, { user: { id: "u1" }, moved_to: "https://third.example.com" })],
    ["a refusal", me("https://new.example.com"), async () => json(401, { error: "unauthorized" })],
    ["an unreadable reply", me("https://new.example.com"), async () => new Response("nope", { status: 200 })],
    ["a network failure", me("https://new.example.com"), async () => Promise.reject(new TypeError("fetch failed"))],
    ["no answer in time", me("https://new.example.com"), () => new Promise<Response>(() => undefined)],
    ["an invalid address", me("http://new.example.com"), async () => json(200, { user: { id: "u1" } })],
    ["the configured address", me("https://old.example.com"), async () => json(200, { user: { id: "u1" } })],
  ])("keeps the old server for %s", async (_name, reported, answer) => {
    const d = deps(answer);
    expect(await followMove(config, reported, d.deps)).toBeNull();
    expect(d.saved).toEqual([]);
    expect(d.connected).toEqual([]);
  });

  it("does nothing without a device token", async () => {
    const d = deps(async () => json(200, { user: { id: "u1" } }));
    expect(await followMove({ ...config, token: null }, me("https://new.example.com"), d.deps)).toBeNull();
    expect(d.fetcher).not.toHaveBeenCalled();
  });
});

describe("hand-over", () => {
  it.each([
    ["https://new.example.com/api/auth/handoff/accept", true],
    ["https://new.example.com:8443/api/auth/handoff/accept", false],
    ["https://evil.example.com/collect", false],
    ["http://new.example.com/api/auth/handoff/accept", false],
    ["not a url", false],
  ])("posts the token only to the moved-to origin: %s", async (action, used) => {
    const request = async () => ({ token: "one-time", action });
    const handoff = await requestHandoff("https://new.example.com/app", request);
    expect(handoff).toEqual(used ? { token: "one-time", action } : null);
  });

  it("gives none when the service refuses", async () => {
    expect(await requestHandoff("https://new.example.com", async () => Promise.reject(new Error("409")))).toBeNull();
  });
});

describe("address at the new origin", () => {
  it.each([
    [{ pathname: "/notes/n1", search: "?a=1&moved=1", hash: "#h" }, "https://new.example.com/notes/n1?a=1&moved=1#h", "/notes/n1?a=1#h"],
    [{ pathname: "/index.html", search: "", hash: "" }, "https://new.example.com/?moved=1", "/"],
    [{ pathname: "/today", search: "?moved=1", hash: "" }, "https://new.example.com/today?moved=1", "/today"],
  ])("%j", (page, address, path) => {
    expect(addressAtNewOrigin("https://new.example.com", page)).toBe(address);
    expect(handedOverPath(page)).toBe(path);
  });

  it("keeps the new address's own path", () => {
    expect(addressAtNewOrigin("https://new.example.com/app", { pathname: "/inbox", search: "", hash: "" })).toBe(
      "https://new.example.com/app/inbox?moved=1",
    );
  });
});

describe("moveWatcher", () => {
  afterEach(() => vi.useRealTimers());

  it("checks at start, every ten minutes, when online, and when visible at most every 30 s", async () => {
    vi.useFakeTimers();
    let now = 0;
    const checks: number[] = [];
    const win = new EventTarget();
    const doc = Object.assign(new EventTarget(), { visibilityState: "visible" });
    const found: string[] = [];
    const stop = moveWatcher("/api", (a) => found.push(a), {
      check: async () => {
        checks.push(now);
        return checks.length === 3 ? "https://new.example.com" : null;
      },
      window: win,
      document: doc,
      now: () => now,
    });
    expect(checks).toEqual([0]);
    now = 10_000;
    doc.dispatchEvent(new Event("visibilitychange"));
    expect(checks).toEqual([0]);
    now = 31_000;
    doc.dispatchEvent(new Event("visibilitychange"));
    expect(checks).toEqual([0, 31_000]);
    now = 32_000;
    win.dispatchEvent(new Event("online"));
    expect(checks).toEqual([0, 31_000, 32_000]);
    await vi.advanceTimersByTimeAsync(0);
    expect(found).toEqual(["https://new.example.com"]);
    doc.visibilityState = "hidden";
    now = 700_000;
    await vi.advanceTimersByTimeAsync(600_000);
    expect(checks).toHaveLength(3);
    doc.visibilityState = "visible";
    await vi.advanceTimersByTimeAsync(600_000);
    expect(checks).toHaveLength(4);
    stop();
    win.dispatchEvent(new Event("online"));
    expect(checks).toHaveLength(4);
  });
});

describe("drainPending", () => {
  function fake(pendingSeq: number[], online = true) {
    let t = 0;
    let i = 0;
    const pushes: number[] = [];
    const deps: DrainDeps = {
      blur: () => undefined,
      sleep: async (ms) => void (t += ms),
      settled: async () => undefined,
      pending: () => pendingSeq[Math.min(i++, pendingSeq.length - 1)]!,
      online: () => online,
      push: () => void pushes.push(t),
      now: () => t,
    };
    return { deps, pushes, time: () => t };
  }

  it("succeeds once nothing is pending, pushing at most every 3 s meanwhile", async () => {
    const f = fake([...Array(80).fill(5), 0]);
    const progress: number[] = [];
    const done = await drainPending(f.deps, (p) => progress.push(p.pending), new AbortController().signal);
    expect(done).toBe(true);
    expect(f.pushes.length).toBeGreaterThan(1);
    for (let k = 1; k < f.pushes.length; k++) expect(f.pushes[k]! - f.pushes[k - 1]!).toBeGreaterThanOrEqual(3000);
    expect(progress.at(-1)).toBe(0);
  });

  it("never pushes offline and only stops when aborted", async () => {
    const f = fake([3], false);
    const controller = new AbortController();
    const seen: { waited: number; online: boolean }[] = [];
    const done = await drainPending(
      f.deps,
      (p) => {
        seen.push(p);
        if (p.waited >= 25_000) controller.abort();
      },
      controller.signal,
    );
    expect(done).toBe(false);
    expect(f.pushes).toEqual([]);
    expect(seen.every((p) => !p.online)).toBe(true);
  });
});
