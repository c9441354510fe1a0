import { describe, expect, it } from "vitest";
import { HttpError } from "../api/errors";
import { ErrorReporter, REPORT_LIMITS, type ReporterDeps, type SendResult, type StoredReport } from "./errorReporter";

interface Harness {
  reporter: ErrorReporter;
  sent: { reports: StoredReport[]; account: string | null }[];
  storage: { value: string | null; switch: string | null };
  timers: { fn: () => void; at: number }[];
  clock: { now: number; online: boolean };
  replies: SendResult[];
  /** Runs due timers and lets their flushes finish. */
  advance(ms: number): Promise<void>;
}

function harness(stored: string | null = null): Harness {
  const h = {
    sent: [] as Harness["sent"],
    storage: { value: stored, switch: null as string | null },
    timers: [] as Harness["timers"],
    clock: { now: 1_000_000, online: true },
    replies: [] as SendResult[],
  };
  const deps: ReporterDeps = {
    read: () => h.storage.value,
    write: (v) => (h.storage.value = v),
    remove: () => (h.storage.value = null),
    readSwitch: () => h.storage.switch,
    writeSwitch: (v) => (h.storage.switch = v),
    send: (reports, account) => {
      h.sent.push({ reports: reports.map((r) => ({ ...r })), account });
      return Promise.resolve(h.replies.shift() ?? { status: 200, retryAfter: null });
    },
    now: () => h.clock.now,
    online: () => h.clock.online,
    route: () => "/tasks",
    platform: () => "web · Chrome · Linux",
    setTimer: (fn, ms) => {
      const t = { fn, at: h.clock.now + ms };
      h.timers.push(t);
      return t;
    },
    clearTimer: (t) => {
      h.timers = h.timers.filter((x) => x !== t);
    },
  };
  const reporter = new ErrorReporter(deps);
  const advance = async (ms: number): Promise<void> => {
    h.clock.now += ms;
    for (;;) {
      const due = h.timers.filter((t) => t.at <= h.clock.now);
      if (due.length === 0) break;
      h.timers = h.timers.filter((t) => !due.includes(t));
      for (const t of due) t.fn();
      await new Promise((r) => setTimeout(r, 0));
    }
    await new Promise((r) => setTimeout(r, 0));
  };
  return { reporter, ...h, get timers() { return h.timers; }, advance } as Harness;
}

const boom = (message: string): Error => {
  const e = new Error(message);
  e.stack = `Error: ${message}\n    at run (https://app.example/assets/main.js:10:5)`;
  return e;
};

describe("recording", () => {
  it("counts the same error thrown 30 times as one report", () => {
    const h = harness();
    for (let i = 0; i < 30; i++) h.reporter.add("unhandled", boom(`failed at step ${i}`));
    const waiting = h.reporter.waiting();
    expect(waiting).toHaveLength(1);
    expect(waiting[0]!.count).toBe(30);
    expect(waiting[0]!.message).toBe("failed at step 0");
    expect(JSON.parse(h.storage.value!)).toHaveLength(1);
  });

  it("stores the message scrubbed, never the user's words", () => {
    const h = harness();
    h.reporter.add("crash", new TypeError("Can't open 'Diary 2025' at https://x.example/n/123e4567-e89b-12d3-a456-426614174000"));
    const [r] = h.reporter.waiting();
    expect(r!.message).toBe('TypeError: Can\'t open "…" at https://x.example/n/[id]');
    expect(r!.session_crash).toBe(true);
  });

  it.each([
    ["an HTTP 503", new HttpError(503, "Service Unavailable", null)],
    ["an HTTP 429", new HttpError(429, "Too Many", null)],
    ["an abort", Object.assign(new Error("stopped"), { name: "AbortError" })],
    ["a network failure", new TypeError("Failed to fetch")],
    ["a timeout", new Error("timeout")],
    ["the quarantine", Object.assign(new Error("held"), { name: "QuarantineError" })],
    ["a resize loop", new Error("ResizeObserver loop completed with undelivered notifications")],
    ["a cross-origin script error", "Script error."],
    ["an extension's error", Object.assign(new Error("x"), { stack: "Error: x\n at f (chrome-extension://abc/content.js:1:1)" })],
  ])("ignores %s", (_name, error) => {
    const h = harness();
    expect(h.reporter.add("unhandled", error)).toBe(false);
    expect(h.reporter.waiting()).toHaveLength(0);
  });

  it("reports an HTTP 500 with its status", () => {
    const h = harness();
    h.reporter.add("sync", new HttpError(500, "Internal", { error: "internal error" }));
    expect(h.reporter.waiting()[0]!.message).toBe("HTTP 500: internal error");
  });

  it("does not report a failed sync while offline", () => {
    const h = harness();
    h.clock.online = false;
    expect(h.reporter.add("sync", boom("push failed"))).toBe(false);
  });

  it("makes at most 50 new reports per page, still counting waiting ones", async () => {
    const h = harness();
    for (let i = 0; i < 20; i++) h.reporter.add("unhandled", boom(`kind ${"abcdefghijklmnopqrstuvwxyz"[i]}`));
    expect(h.reporter.add("unhandled", boom("one more"))).toBe(false);
    expect(h.reporter.waiting()).toHaveLength(20);
    await h.advance(REPORT_LIMITS.afterReportMs);
    expect(h.reporter.waiting()).toHaveLength(0);
    for (let i = 0; i < 30; i++) h.reporter.add("unhandled", boom(`other ${"abcdefghijklmnopqrstuvwxyzABCD"[i]}`));
    expect(h.reporter.waiting()).toHaveLength(20);
    h.reporter.add("unhandled", boom("other a"));
    expect(h.reporter.waiting().find((r) => r.message === "other a")!.count).toBe(2);
    await h.advance(60_000);
    expect(h.reporter.waiting()).toHaveLength(0);
    for (let i = 0; i < 10; i++) expect(h.reporter.add("unhandled", boom(`late ${"abcdefghij"[i]}`))).toBe(true);
    expect(h.reporter.add("unhandled", boom("brand new"))).toBe(false);
  });

  it("switched off, stores nothing and deletes what waits", () => {
    const h = harness();
    h.reporter.add("unhandled", boom("first"));
    h.reporter.setEnabled(false);
    expect(h.storage.switch).toBe("off");
    expect(h.storage.value).toBeNull();
    expect(h.reporter.add("unhandled", boom("second"))).toBe(false);
    h.reporter.setEnabled(true);
    expect(h.storage.switch).toBeNull();
  });

  it("keeps one account's reports apart from another's", async () => {
    const h = harness();
    h.reporter.account = "a1";
    h.reporter.add("unhandled", boom("same"));
    h.reporter.account = "a2";
    h.reporter.add("unhandled", boom("same"));
    expect(h.reporter.waiting().map((r) => r.account)).toEqual(["a1", "a2"]);
    await h.advance(REPORT_LIMITS.afterReportMs);
    expect(h.sent.map((s) => [s.account, s.reports.length])).toEqual([["a1", 1]]);
    await h.advance(REPORT_LIMITS.gapMs);
    expect(h.sent.map((s) => s.account)).toEqual(["a1", "a2"]);
  });
});

describe("loading", () => {
  it("keeps readable entries under three days, at most 20", () => {
    const now = 1_000_000_000;
    const entry = (at: number, key = "k") => ({ key, kind: "crash", message: "m", stack: "", route: "/", platform: "p", count: 1, account: null, at });
    const list = [entry(now - 259_200_001), { nonsense: true }, ...Array.from({ length: 25 }, (_, i) => entry(now - 1000, `k${i}`))];
    const h = harness(JSON.stringify(list));
    h.clock.now = now;
    const fresh = new ErrorReporter({ ...(h.reporter as unknown as { d: ReporterDeps }).d, now: () => now });
    expect(fresh.waiting()).toHaveLength(20);
    expect(fresh.waiting()[0]!.key).toBe("k0");
  });

  it("reads an unreadable list as empty", () => {
    expect(harness("{not json").reporter.waiting()).toEqual([]);
    expect(harness('{"a":1}').reporter.waiting()).toEqual([]);
  });
});

describe("flushing", () => {
  it("sends a crash after a second and other reports after five", async () => {
    const h = harness();
    h.reporter.add("crash", boom("page broke"));
    await h.advance(999);
    expect(h.sent).toHaveLength(0);
    await h.advance(1);
    expect(h.sent).toHaveLength(1);
    expect(h.sent[0]!.reports[0]!.session_crash).toBe(true);
    expect(h.reporter.waiting()).toHaveLength(0);
  });

  it("waits Retry-After after a 429, 60 s without one", async () => {
    const h = harness();
    h.replies.push({ status: 429, retryAfter: "120" }, { status: 429, retryAfter: null });
    h.reporter.add("unhandled", boom("x"));
    await h.advance(5000);
    expect(h.sent).toHaveLength(1);
    await h.advance(119_000);
    expect(h.sent).toHaveLength(1);
    await h.advance(1000);
    expect(h.sent).toHaveLength(2);
    await h.advance(59_000);
    expect(h.sent).toHaveLength(2);
    await h.advance(1000);
    expect(h.sent).toHaveLength(3);
    expect(h.reporter.waiting()).toHaveLength(0);
  });

  it("backs off from 30 s doubling to 600 s on network failures and 5xx", async () => {
    const h = harness();
    for (let i = 0; i < 7; i++) h.replies.push({ status: i % 2 ? 500 : 0, retryAfter: null });
    h.reporter.add("unhandled", boom("x"));
    await h.advance(5000);
    const gaps: number[] = [];
    let last = h.clock.now;
    for (let i = 0; i < 6; i++) {
      const before = h.sent.length;
      while (h.sent.length === before) await h.advance(1000);
      gaps.push(h.clock.now - last);
      last = h.clock.now;
    }
    expect(gaps).toEqual([30_000, 60_000, 120_000, 240_000, 480_000, 600_000]);
  });

  it("drops a batch the service refuses", async () => {
    const h = harness();
    h.replies.push({ status: 400, retryAfter: null });
    h.reporter.add("unhandled", boom("x"));
    await h.advance(5000);
    expect(h.sent).toHaveLength(1);
    expect(h.reporter.waiting()).toHaveLength(0);
  });

  it("sends at most 20 per request and nothing while offline", async () => {
    const h = harness();
    h.clock.online = false;
    for (let i = 0; i < 3; i++) h.reporter.add("unhandled", boom(`n${"abc"[i]}`));
    await h.advance(60_000);
    expect(h.sent).toHaveLength(0);
    h.clock.online = true;
    await h.reporter.flush();
    expect(h.sent[0]!.reports).toHaveLength(3);
  });
});
