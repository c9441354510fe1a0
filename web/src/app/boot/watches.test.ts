import { describe, expect, it, vi } from "vitest";
import type { AppState } from "./states";
import { readyState } from "./testing/readyState";
import { watchEngine, watchOtherTabs } from "./watches";
import { changeSyncState, syncState } from "../../core/sync/state";

function deps() {
  const states: AppState[] = [];
  return {
    states,
    marked: [] as string[][],
    forgetDeleted: vi.fn(async (_account: string | null): Promise<AppState> => ({ state: "login", error: "account_deleted" })),
    signedOut: vi.fn(async (): Promise<AppState> => ({ state: "login" })),
  };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe("the engine watch", () => {
  it("marks the location's databases synced once, after the first completed sync", async () => {
    const ready = await readyState("a");
    const d = deps();
    const stop = watchEngine(ready, { ...d, setState: (s) => d.states.push(s), markSynced: async (n) => void d.marked.push([...n]) });
    ready.engine.notify(false);
    expect(d.marked).toEqual([]);
    changeSyncState(ready.engine, { lastSyncedAt: 1 });
    ready.engine.notify(false);
    changeSyncState(ready.engine, { lastSyncedAt: 2 });
    ready.engine.notify(false);
    expect(d.marked).toEqual([["hollyvane@a", "hollyvane-docs@a", "hollyvane-files@a", "hollyvane-outbox@a"]]);
    stop();
  });

  it("switches to the update screen when a sync is refused as too old", async () => {
    const ready = await readyState("a");
    const d = deps();
    watchEngine(ready, { ...d, setState: (s) => d.states.push(s) });
    changeSyncState(ready.engine, { status: "error", lastError: "update_required" });
    ready.engine.notify(false);
    expect(d.states).toEqual([{ state: "update" }]);
  });

  it.each([
    ["account_deleted", "forgetDeleted"],
    ["unauthorized", "signedOut"],
  ] as const)("acts once on a lost authorisation (%s)", async (lastError, handler) => {
    const ready = await readyState("a");
    const d = deps();
    watchEngine(ready, { ...d, setState: (s) => d.states.push(s) });
    changeSyncState(ready.engine, { status: "unauthorized", lastError });
    ready.engine.notify(false);
    ready.engine.notify(false);
    await settle();
    expect(d[handler]).toHaveBeenCalledTimes(1);
    if (handler === "forgetDeleted") expect(d.forgetDeleted).toHaveBeenCalledWith("a");
    expect(d.states).toHaveLength(1);
  });

  it("shows a failure to build the next state as an error, and nothing after it stopped", async () => {
    const ready = await readyState("a");
    const d = deps();
    d.signedOut.mockRejectedValueOnce(new Error("config_get failed"));
    const stop = watchEngine(ready, { ...d, setState: (s) => d.states.push(s) });
    changeSyncState(ready.engine, { status: "unauthorized" });
    ready.engine.notify(false);
    await settle();
    expect(d.states).toEqual([{ state: "error", message: "config_get failed" }]);

    const other = await readyState("a");
    const d2 = deps();
    const stop2 = watchEngine(other, { ...d2, setState: (s) => d2.states.push(s) });
    changeSyncState(other.engine, { status: "unauthorized" });
    other.engine.notify(false);
    stop2();
    await settle();
    expect(d2.states).toEqual([]);
    stop();
  });
});

describe("the other-tab watch", () => {
  function fakeWatch() {
    let callback: ((account: string | null) => void) | null = null;
    return {
      watch: (cb: (account: string | null) => void) => {
        callback = cb;
        return () => undefined;
      },
      fire: (account: string | null) => callback!(account),
    };
  }

  it("quarantines the replica when another tab switched to another account", async () => {
    const ready = await readyState("a");
    const w = fakeWatch();
    watchOtherTabs(ready.engine, w.watch);
    w.fire("a");
    expect(syncState(ready.engine).quarantine).toBeNull();
    w.fire("b");
    expect(syncState(ready.engine).status).toBe("quarantined");
    expect(syncState(ready.engine).quarantine?.message).toContain("another Hollyvane account");
  });

  it("syncs when another tab signed out, which leads to sign-in", async () => {
    const ready = await readyState("a");
    const w = fakeWatch();
    const sync = vi.spyOn(ready.engine, "requestSync");
    watchOtherTabs(ready.engine, w.watch);
    w.fire(null);
    expect(sync).toHaveBeenCalledTimes(1);
    expect(syncState(ready.engine).quarantine).toBeNull();
  });
});
