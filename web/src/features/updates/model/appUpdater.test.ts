import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppUpdater, CHECK_DUE_MS, FIRST_CHECK_MS, RECORD_KEY, RETRY_AFTER_FAILED_CHECK_MS, TICK_MS, releaseOf } from "./appUpdater";
import { classify, scrub } from "./failure";
import { parseRecord } from "./record";
import { statusLine, unsyncedText } from "./status";
import { transition, type UpdaterEvent } from "./transitions";
import { INITIAL_STATE, type DownloadEvent, type ReleaseHandle, type UpdateGuard, type UpdaterDeps, type UpdaterState } from "./types";

const CTX = { endpoint: "https://hollyvane.app/download/latest.json", install: "app", version: "0.6.0" };

class MemoryStorage {
  items = new Map<string, string>();
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

interface FakeRelease extends ReleaseHandle {
  closed: number;
  installs: number;
  emit?: (event: DownloadEvent) => void;
  finishDownload?: () => void;
  failDownload?: (error: Error) => void;
}

function fakeRelease(version = "0.7.0", body = "Faster sync", opts: { installError?: Error } = {}): FakeRelease {
  const release: FakeRelease = {
    currentVersion: "0.6.0",
    version,
    date: "2025-01-02",
    body,
    closed: 0,
    installs: 0,
    download(onEvent) {
      release.emit = onEvent;
      return new Promise((resolve, reject) => {
        release.finishDownload = () => resolve({ close: async () => undefined });
        release.failDownload = reject;
      });
    },
    async install() {
      release.installs++;
      if (opts.installError) throw opts.installError;
    },
    async close() {
      release.closed++;
    },
  };
  return release;
}

function harness(options: { ctx?: unknown; record?: unknown; online?: boolean; guard?: UpdateGuard | null } = {}) {
  const storage = new MemoryStorage();
  if (options.record !== undefined) storage.setItem(RECORD_KEY, typeof options.record === "string" ? options.record : JSON.stringify(options.record));
  const online = { value: options.online ?? true };
  const onlineListeners = new Set<() => void>();
  const reports: Error[] = [];
  let nextCheck: () => Promise<ReleaseHandle | null> = async () => null;
  const deps: UpdaterDeps = {
    context: async () => options.ctx ?? CTX,
    check: vi.fn(() => nextCheck()),
    relaunch: vi.fn(async () => undefined),
    online: () => online.value,
    now: () => Date.now(),
    storage,
    report: (error) => reports.push(error),
    later: (ms, run) => {
      const t = setTimeout(run, ms);
      return () => clearTimeout(t);
    },
    every: (ms, run) => {
      const t = setInterval(run, ms);
      return () => clearInterval(t);
    },
    onOnline: (run) => {
      onlineListeners.add(run);
      return () => onlineListeners.delete(run);
    },
  };
  let guard = options.guard ?? null;
  const updater = new AppUpdater(deps, () => guard);
  return {
    updater,
    deps,
    storage,
    reports,
    record: () => JSON.parse(storage.getItem(RECORD_KEY) ?? "null"),
    setOnline(value: boolean) {
      online.value = value;
      if (value) for (const l of onlineListeners) l();
    },
    answer(next: () => Promise<ReleaseHandle | null>) {
      nextCheck = next;
    },
    setGuard(g: UpdateGuard | null) {
      guard = g;
    },
  };
}

async function flush(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2025-03-01T10:00:00Z"));
});
afterEach(() => {
  vi.useRealTimers();
});

describe("transition table", () => {
  const release = { version: "0.7.0", notes: "", date: null };
  const idle: UpdaterState = { ...INITIAL_STATE, ctx: CTX, phase: { name: "idle" } };
  const phases: UpdaterState["phase"][] = [
    { name: "off" },
    { name: "idle" },
    { name: "checking" },
    { name: "downloading", release, received: 5, total: 10 },
    { name: "ready", release },
    { name: "restarting", release },
  ];
  const events: [UpdaterEvent, Partial<Record<string, string>>][] = [
    [{ type: "check" }, { idle: "checking" }],
    [{ type: "none", at: 1 }, { checking: "idle" }],
    [{ type: "found", release, at: 1 }, { checking: "downloading" }],
    [{ type: "progress", received: 7, total: 10 }, { downloading: "downloading" }],
    [{ type: "downloaded" }, { downloading: "ready" }],
    [{ type: "restart" }, { ready: "restarting" }],
    [{ type: "restart-cancelled" }, { restarting: "ready" }],
    [
      { type: "failed", stage: "download", reason: "offline", at: 9 },
      { off: "idle", idle: "idle", checking: "idle", downloading: "idle", ready: "idle", restarting: "idle" },
    ],
  ];
  for (const [event, applies] of events) {
    for (const phase of phases) {
      const to = applies[phase.name];
      it(`${event.type} in ${phase.name} → ${to ?? "unchanged"}`, () => {
        const before = { ...idle, phase };
        const after = transition(before, event);
        if (to === undefined) expect(after).toBe(before);
        else expect(after.phase.name).toBe(to);
      });
    }
  }

  it("sets checkedAt and clears the problem on none and found; failed sets it only for a check", () => {
    const withProblem = { ...idle, phase: { name: "checking" } as const, problem: { stage: "check", reason: "offline", at: 1 } as const };
    expect(transition(withProblem, { type: "none", at: 5 })).toMatchObject({ checkedAt: 5, problem: null });
    expect(transition(withProblem, { type: "found", release, at: 6 })).toMatchObject({ checkedAt: 6, problem: null });
    expect(transition({ ...idle, checkedAt: 3 }, { type: "failed", stage: "download", reason: "other", at: 7 }).checkedAt).toBe(3);
    expect(transition({ ...idle, checkedAt: 3 }, { type: "failed", stage: "check", reason: "other", at: 7 }).checkedAt).toBe(7);
  });

  it("context turns updates on only with a feed and an app install", () => {
    expect(transition(INITIAL_STATE, { type: "context", ctx: CTX }).phase.name).toBe("idle");
    expect(transition(INITIAL_STATE, { type: "context", ctx: { ...CTX, endpoint: null } }).phase.name).toBe("off");
    expect(transition(INITIAL_STATE, { type: "context", ctx: { ...CTX, install: "other" } }).phase.name).toBe("off");
  });
});

describe("AppUpdater", () => {
  it("stays off without a feed or outside an app install, schedules nothing and says why", async () => {
    for (const [ctx, text] of [
      [{ ...CTX, endpoint: null }, "This build isn’t set up for automatic updates."],
      [{ ...CTX, install: "other" }, "This build doesn’t update itself (a development build)."],
    ] as const) {
      const h = harness({ ctx });
      await h.updater.start();
      expect(h.updater.get().phase.name).toBe("off");
      expect(vi.getTimerCount()).toBe(0);
      expect(statusLine(h.updater.get(), Date.now()).text).toBe(text);
    }
    expect(statusLine(INITIAL_STATE, Date.now()).text).toBe("Updates aren’t available here.");
  });

  it("reports a context it cannot read and stays off", async () => {
    const h = harness({ ctx: { nonsense: true } });
    await h.updater.start();
    expect(h.updater.get().phase.name).toBe("off");
    expect(h.reports[0]?.name).toBe("UpdateError");
    expect(h.reports[0]?.message).toMatch(/^in check \(other\): /);
  });

  it("the first tick checks however recent the last check; later ticks only when due", async () => {
    const h = harness({ record: { checkedAt: Date.now() - 1000, problem: null, installing: null } });
    await h.updater.start();
    expect(h.deps.check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
    expect(h.deps.check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(TICK_MS);
    expect(h.deps.check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(CHECK_DUE_MS);
    expect(h.deps.check).toHaveBeenCalledTimes(2);
    expect(statusLine(h.updater.get(), Date.now()).text).toMatch(/^Hollyvane is up to date · checked /);
  });

  it("started offline, the first tick waits and coming online checks", async () => {
    const h = harness({ online: false });
    await h.updater.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
    expect(h.deps.check).not.toHaveBeenCalled();
    h.setOnline(true);
    await flush();
    expect(h.deps.check).toHaveBeenCalledTimes(1);
  });

  it("a timed-out check is offline, shown plainly, and due again after 30 minutes", async () => {
    const h = harness();
    h.answer(async () => {
      throw new Error("Timeout was reached: Operation timed out after 30000 milliseconds");
    });
    await h.updater.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
    const state = h.updater.get();
    expect(state.problem).toMatchObject({ stage: "check", reason: "offline" });
    expect(statusLine(state, Date.now()).text).toMatch(/^Couldn’t reach the update server\. · checked /);
    expect(h.reports).toEqual([]);
    // Ticks every 15 minutes: the first one 30 minutes after the failure checks.
    await vi.advanceTimersByTimeAsync(RETRY_AFTER_FAILED_CHECK_MS - FIRST_CHECK_MS);
    expect(h.deps.check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(TICK_MS);
    expect(h.deps.check).toHaveBeenCalledTimes(2);
  });

  it("downloads with progress at most four times a second, then is ready", async () => {
    const h = harness();
    const release = fakeRelease();
    h.answer(async () => release);
    await h.updater.start();
    const seen: string[] = [];
    h.updater.subscribe(() => seen.push(statusLine(h.updater.get(), Date.now()).text));
    const checking = h.updater.check();
    await flush();
    release.emit!({ event: "Started", data: { contentLength: 1000 } });
    for (let i = 0; i < 42; i++) {
      release.emit!({ event: "Progress", data: { chunkLength: 10 } });
      vi.advanceTimersByTime(10);
    }
    expect(seen.filter((t) => t.startsWith("Downloading")).length).toBeLessThanOrEqual(4);
    vi.advanceTimersByTime(250);
    release.emit!({ event: "Progress", data: { chunkLength: 0 } });
    expect(statusLine(h.updater.get(), Date.now()).text).toBe("Downloading Hollyvane 0.7.0… 42%");
    release.finishDownload!();
    await checking;
    expect(statusLine(h.updater.get(), Date.now())).toEqual({
      icon: "sparkle",
      text: "Hollyvane 0.7.0 is ready. Restart to update.",
      tone: "ink",
    });
  });

  it("a second check joins the running one", async () => {
    const h = harness();
    let resolve!: (v: null) => void;
    h.answer(() => new Promise((r) => (resolve = r)));
    await h.updater.start();
    const a = h.updater.check();
    const b = h.updater.check();
    expect(a).toBe(b);
    resolve(null);
    await a;
    expect(h.deps.check).toHaveBeenCalledTimes(1);
  });

  it("a download failure closes the release and records the problem; signature failures are reported", async () => {
    const h = harness();
    const release = fakeRelease();
    h.answer(async () => release);
    await h.updater.start();
    const checking = h.updater.check();
    await flush();
    release.failDownload!(new Error("the release signature does not match the download from https://x.test/a.tar.gz"));
    await checking;
    expect(release.closed).toBe(1);
    expect(h.updater.get().problem).toMatchObject({ stage: "download", reason: "signature" });
    expect(h.reports[0]?.message).toBe("in download (signature): the release signature does not match the download from <url>");
    expect(statusLine(h.updater.get(), Date.now()).text).toBe(
      "An update was found, but its signature didn’t check out, so it wasn’t installed.",
    );
  });

  async function readyHarness(options: Parameters<typeof harness>[0] = {}, release = fakeRelease()) {
    const h = harness(options);
    h.answer(async () => release);
    await h.updater.start();
    const checking = h.updater.check();
    await flush();
    release.finishDownload!();
    await checking;
    expect(h.updater.get().phase.name).toBe("ready");
    return { h, release };
  }

  it("restart flushes first; unsynced changes call it off until forced", async () => {
    const flushes: number[] = [];
    const guard = { flush: vi.fn(async () => (flushes.push(1), 3)) };
    const { h, release } = await readyHarness({ guard });
    expect(await h.updater.restart()).toEqual({ unsynced: 3 });
    expect(h.updater.get().phase.name).toBe("ready");
    expect(release.installs).toBe(0);
    expect(unsyncedText(3)).toMatch(/^3 changes haven’t reached the server yet\./);
    expect(unsyncedText(1)).toMatch(/^1 change hasn’t/);

    expect(await h.updater.restart(true)).toEqual({ restarting: true });
    expect(guard.flush).toHaveBeenCalledTimes(2);
    expect(release.installs).toBe(1);
    expect(h.record()).toEqual({ checkedAt: expect.any(Number), problem: null, installing: "0.7.0" });
    expect(h.deps.relaunch).toHaveBeenCalledTimes(1);
  });

  it("a flush that throws counts as one unsynced change; no guard as none", async () => {
    const { h } = await readyHarness({ guard: { flush: async () => Promise.reject(new Error("x")) } });
    expect(await h.updater.restart()).toEqual({ unsynced: 1 });
    h.setGuard(null);
    expect(await h.updater.restart()).toEqual({ restarting: true });
  });

  it("a failed install drops the release and says so; restart outside ready fails", async () => {
    const release = fakeRelease("0.7.0", "", { installError: new Error("could not install the update: /home/u/apps/x: Permission denied") });
    const { h } = await readyHarness({}, release);
    expect(await h.updater.restart()).toEqual({ failed: true });
    expect(h.updater.get().phase.name).toBe("idle");
    expect(h.updater.get().problem).toMatchObject({ stage: "install", reason: "other" });
    expect(h.reports.at(-1)?.message).toBe("in install (other): could not install the update: <path>: Permission denied");
    expect(await h.updater.restart()).toEqual({ failed: true });
  });

  it("after a restart into the new version, the record proves the update; otherwise the install failed", async () => {
    const updated = harness({ ctx: { ...CTX, version: "0.7.0" }, record: { checkedAt: 5, problem: null, installing: "0.7.0" } });
    await updated.updater.start();
    expect(updated.updater.get().updatedTo).toBe("0.7.0");
    expect(updated.record().installing).toBeNull();

    const stuck = harness({ record: { checkedAt: 5, problem: null, installing: "0.7.0" } });
    await stuck.updater.start();
    expect(stuck.updater.get().updatedTo).toBeNull();
    expect(statusLine(stuck.updater.get(), Date.now()).text).toBe("Couldn’t install the update.");
  });

  it("updateNow checks, waits and restarts forced; null when nothing is newer", async () => {
    const guard = { flush: async () => 2 };
    const h = harness({ guard });
    await h.updater.start();
    expect(await h.updater.updateNow()).toBeNull();
    const release = fakeRelease();
    h.answer(async () => release);
    const pressed = h.updater.updateNow();
    await flush();
    release.finishDownload!();
    expect(await pressed).toEqual({ restarting: true });
  });

  it("a browser without storage starts from the initial state", async () => {
    const h = harness();
    (h.deps as { storage: unknown }).storage = {
      getItem() {
        throw new Error("denied");
      },
      setItem() {
        throw new Error("denied");
      },
    };
    await h.updater.start();
    expect(h.updater.get().phase.name).toBe("idle");
  });
});

describe("pieces", () => {
  it("reads the record leniently", () => {
    expect(parseRecord("{oops")).toEqual({ checkedAt: null, problem: null, installing: null });
    expect(parseRecord(JSON.stringify({ checkedAt: "5", problem: { stage: "check", reason: "offline" }, installing: 7 }))).toEqual({
      checkedAt: null,
      problem: null,
      installing: null,
    });
    expect(parseRecord(JSON.stringify({ checkedAt: 5, problem: { stage: "check", reason: "offline", at: 4 }, installing: "1.0.0" }))).toEqual({
      checkedAt: 5,
      problem: { stage: "check", reason: "offline", at: 4 },
      installing: "1.0.0",
    });
  });

  it("classifies failures by their words", () => {
    const cases: [string, string][] = [
      ["the release is not signed for version 0.7.0", "signature"],
      ["the updater's public key is not a minisign public key", "signature"],
      ["Could not fetch a valid release JSON from the remote: the server answered 404", "missing"],
      ["Couldn't connect to server: Failed to connect to 127.0.0.1 port 9", "offline"],
      ["Could not resolve host: hollyvane.app", "offline"],
      ["SSL certificate problem", "offline"],
      ["the update archive has an entry outside its folder: ../x", "other"],
    ];
    for (const [message, reason] of cases) expect(classify(message), message).toBe(reason);
    expect(scrub("at https://a.test/x/y and /home/me/file.tar.gz, single /tmp")).toBe("at <url> and <path>, single /tmp");
    expect(scrub("x".repeat(300))).toHaveLength(160);
  });

  it("cuts long notes to 599 characters and an ellipsis", () => {
    expect(releaseOf({ version: "1", body: ` ${"a".repeat(1000)} `, date: null }).notes).toBe(`${"a".repeat(599)}…`);
    expect(releaseOf({ version: "1", body: "  short \n", date: null }).notes).toBe("short");
  });
});
