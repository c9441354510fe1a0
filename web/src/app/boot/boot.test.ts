// @vitest-environment jsdom
import { v4 as uuidv4 } from "uuid";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ApiConfig } from "../../core/api/config";
import { HttpError } from "../../core/api/errors";
import { readMe, type Me } from "../../core/api/service";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { MemoryStore } from "../../core/data/testSupport";
import { currentLocation } from "../location/current";
import { lastAccount, readAccounts, setAccountEntry, setLastAccount } from "../../core/storage/accounts";
import { currentKeyAccount } from "../../core/storage/keys";
import type { StorageLocation } from "../../core/storage/names";
import { boot, type BootDeps } from "./boot";
import { OFFLINE_START_MESSAGE, type AppState, type ReadyState } from "./states";
import { FakeShell } from "./testing/fakeShell";

const USER = { id: "acc-1", email: "ada@example.com" };
const meOf = (raw: unknown): Me => readMe(raw);
const never = (): Promise<Me> => new Promise(() => undefined);
const refuse = (status: number, error: string) => () => Promise.reject(new HttpError(status, "", { error }));

interface Harness {
  deps: BootDeps;
  api: ApiConfig;
  me: ReturnType<typeof vi.fn>;
  /** Browser replicas by location. */
  stores: Map<string, MemoryStore>;
}

function harness(shell: FakeShell | null, me: () => Promise<Me>, seed: Record<string, Record<string, unknown>> = {}): Harness {
  const api: ApiConfig = { base: "/api" };
  const stores = new Map<string, MemoryStore>();
  const meFn = vi.fn(me);
  const storeFor = (location: StorageLocation): MemoryStore => {
    if (shell) return shell.store();
    const key = `${location.account}/${location.dbs}`;
    let store = stores.get(key);
    if (!store) {
      store = new MemoryStore([], seed[key] ?? {});
      stores.set(key, store);
    }
    return store;
  };
  return {
    api,
    me: meFn,
    stores,
    deps: {
      shell: shell?.invoke ?? null,
      api,
      carryOver: async () => undefined,
      me: meFn,
      meLimitMs: 30,
      probe: async () => ({ account: USER.id, epoch: "e1" }),
      openEngine: (location) => RecordEngine.open(storeFor(location), offlineTransport, uuidv4()),
      openBodies: async () => null,
      openAttachments: async () => null,
    },
  };
}

function expectReady(state: AppState): ReadyState {
  expect(state.state).toBe("ready");
  return state as ReadyState;
}

beforeEach(() => {
  localStorage.clear();
});

describe("boot on the desktop", () => {
  const paired = { serverUrl: "https://sync.example.com", token: "tok", deviceName: "Desk", accountId: USER.id };

  it.each([
    ["no token", { serverUrl: "https://sync.example.com" }],
    ["no server", { token: "tok" }],
    ["nothing", {}],
  ])("pairs as new with %s, and never asks /me", async (_name, config) => {
    const shell = new FakeShell({ ...config, deviceName: "Desk" }, { cells: 2 });
    const h = harness(shell, async () => meOf({ user: USER }));
    expect(await boot(h.deps)).toEqual({
      state: "pair",
      reason: "new",
      serverUrl: (config as { serverUrl?: string }).serverUrl ?? null,
      deviceName: "Desk",
      hasLocalData: true,
    });
    expect(h.me).not.toHaveBeenCalled();
  });

  it("asks /me at the configured server with the device token", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    let seen: ApiConfig | null = null;
    const h = harness(shell, async () => {
      seen = { ...h.api };
      return meOf({ user: USER });
    });
    const ready = expectReady(await boot(h.deps));
    expect(seen).toEqual({ base: "https://sync.example.com/api", token: "tok" });
    expect(ready.location).toEqual({ account: USER.id, dbs: "scoped" });
    expect(ready.desktop).toEqual({ serverUrl: "https://sync.example.com", deviceName: "Desk", accountEmail: USER.email });
    expect(ready.me?.user?.id).toBe(USER.id);
    expect(currentLocation()).toEqual(ready.location);
    expect(currentKeyAccount()).toBe(USER.id);
  });

  it("returns a revoked device to pairing", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    const state = await boot(harness(shell, refuse(401, "unauthorized")).deps);
    expect(state).toEqual({ state: "pair", reason: "revoked", serverUrl: paired.serverUrl, deviceName: "Desk", hasLocalData: true });
    expect(shell.config.token).toBe("tok");
  });

  it("removes a deleted account's data, then pairs with the reason", async () => {
    const shell = new FakeShell({ ...paired, accountEmail: USER.email }, null, [USER.id, "other"]);
    await shell.accounts.get(USER.id)!.putCells([{ t: "task", id: "t", f: "title", v: "x", h: "h", dirty: 1 }]);
    localStorage.setItem(`hollyvane.u.${USER.id}.notes.panes`, "1");
    const state = await boot(harness(shell, refuse(401, "account_deleted")).deps);
    expect(state).toMatchObject({ state: "pair", reason: "deleted", serverUrl: paired.serverUrl });
    expect(shell.config).toEqual({ serverUrl: paired.serverUrl, deviceName: "Desk" });
    expect(shell.accounts.get(USER.id)!.cells.size).toBe(0);
    expect(shell.calls).toContain(`account_open:${USER.id}`);
    expect(localStorage.getItem(`hollyvane.u.${USER.id}.notes.panes`)).toBeNull();
  });

  it("shows the update screen when the service refuses this version", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    expect(await boot(harness(shell, refuse(426, "update_required")).deps)).toEqual({ state: "update" });
  });

  it.each([
    ["no answer within the limit", never],
    ["an unreachable service", () => Promise.reject(new TypeError("fetch failed"))],
    ["a server error", refuse(503, "unavailable")],
  ])("starts offline from a replica that once synced, on %s", async (_name, me) => {
    const shell = new FakeShell(paired, null, [USER.id]);
    await shell.accounts.get(USER.id)!.setMeta("epoch", "e1");
    const ready = expectReady(await boot(harness(shell, me).deps));
    expect(ready.me).toBeNull();
    expect(ready.location).toEqual({ account: USER.id, dbs: "scoped" });
  });

  it("waits for a connection when the replica never synced", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    expect(await boot(harness(shell, never).deps)).toEqual({ state: "error", message: OFFLINE_START_MESSAGE, offline: true });
  });

  it("waits for a connection offline when no store can be chosen", async () => {
    const shell = new FakeShell(paired, { cells: 3, accountId: "someone-else" }, []);
    expect(await boot(harness(shell, never).deps)).toMatchObject({ state: "error", offline: true });
  });

  it("adopts the account-less store of this account on the first start", async () => {
    const shell = new FakeShell(paired, { cells: 1, epoch: "e1", accountId: USER.id });
    await shell.legacyStore.putCells([{ t: "task", id: "t1", f: "title", v: "Old", h: "001700000000000:00000:d", dirty: 0 }]);
    await shell.legacyStore.setMeta("epoch", "e1");
    const ready = expectReady(await boot(harness(shell, async () => meOf({ user: USER })).deps));
    expect(ready.location).toEqual({ account: USER.id, dbs: "scoped" });
    expect(ready.engine.get("task", "t1")?.fields.title).toBe("Old");
    expect(ready.engine.account).toBe(USER.id);
    expect(shell.legacy).toBeNull();
  });

  it("follows a verified move of the service", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    const h = harness(shell, async () => meOf({ user: USER, moved_to: "https://new.example.com" }));
    h.deps.fetcher = async () => new Response(JSON.stringify({ user: USER }), { status: 200 });
    const ready = expectReady(await boot(h.deps));
    expect(ready.desktop?.serverUrl).toBe("https://new.example.com");
    expect(shell.config.serverUrl).toBe("https://new.example.com");
    expect(h.api.base).toBe("https://new.example.com/api");
  });

  it("fails with the shell's text when a command fails", async () => {
    const shell = new FakeShell(paired, null, [USER.id]);
    shell.failing.set("account_open", "could not open the local database in /x: database error: disk I/O error");
    await expect(boot(harness(shell, async () => meOf({ user: USER })).deps)).rejects.toBe(
      "could not open the local database in /x: database error: disk I/O error",
    );
  });
});

describe("boot in a browser", () => {
  it("shows sign-in when the service does not know this browser", async () => {
    expect(await boot(harness(null, refuse(401, "unauthorized")).deps)).toEqual({ state: "login" });
  });

  it("forgets a deleted account's local data and shows sign-in with the reason", async () => {
    setAccountEntry(USER.id, { email: USER.email, dbs: "scoped" });
    setLastAccount(USER.id);
    localStorage.setItem(`hollyvane.u.${USER.id}.view.x`, "1");
    expect(await boot(harness(null, refuse(401, "account_deleted")).deps)).toEqual({ state: "login", error: "account_deleted" });
    expect(readAccounts()).toEqual({});
    expect(lastAccount()).toBeNull();
    expect(localStorage.getItem(`hollyvane.u.${USER.id}.view.x`)).toBeNull();
  });

  it("shows the update screen on 426", async () => {
    expect(await boot(harness(null, refuse(426, "update_required")).deps)).toEqual({ state: "update" });
  });

  it("signs a new account in with databases of its own and binds the fresh replica", async () => {
    const h = harness(null, async () => meOf({ user: USER }));
    const ready = expectReady(await boot(h.deps));
    expect(ready.location).toEqual({ account: USER.id, dbs: "scoped" });
    expect(ready.desktop).toBeNull();
    expect(ready.engine.account).toBe(USER.id);
    expect(readAccounts()[USER.id]).toEqual({ email: USER.email, dbs: "scoped" });
  });

  it("opens offline from the last account's replica when it once synced", async () => {
    setAccountEntry(USER.id, { email: USER.email, dbs: "scoped" });
    setLastAccount(USER.id);
    const h = harness(null, never, { [`${USER.id}/scoped`]: { epoch: "e1", account_id: USER.id } });
    const ready = expectReady(await boot(h.deps));
    expect(ready.me).toBeNull();
    expect(ready.engine.account).toBe(USER.id);
  });

  it("waits for a connection offline when the replica never synced", async () => {
    expect(await boot(harness(null, never).deps)).toEqual({ state: "error", message: OFFLINE_START_MESSAGE, offline: true });
  });

  it("applies the appearance the replica holds before the first paint of the app", async () => {
    setAccountEntry(USER.id, { email: USER.email, dbs: "scoped" });
    const h = harness(null, async () => meOf({ user: USER }), {});
    const store = new MemoryStore(
      [{ t: "setting", id: "general", f: "theme", v: "dark", h: "001700000000000:00000:d", dirty: 0 }],
      { account_id: USER.id, epoch: "e1" },
    );
    h.stores.set(`${USER.id}/scoped`, store);
    expectReady(await boot(h.deps));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
  });

  it("binds an account-less replica to the account and records it as this browser's", async () => {
    const h = harness(null, async () => meOf({ user: null }));
    const ready = expectReady(await boot(h.deps));
    expect(ready.location).toEqual({ account: null, dbs: "legacy" });
    await ready.engine.onBind!("acc-9");
    expect(currentLocation()).toEqual({ account: "acc-9", dbs: "legacy" });
    expect(readAccounts()["acc-9"]).toEqual({ email: "", dbs: "legacy" });
    expect(lastAccount()).toBe("acc-9");
  });
});

describe("boot's order of steps", () => {
  it.each([
    { name: "a browser asks /me while former databases are carried over", shell: false, before: true },
    { name: "the desktop asks /me only after, with its configuration", shell: true, before: false },
  ])("$name", async ({ shell, before }) => {
    const order: string[] = [];
    const h = harness(shell ? new FakeShell({ serverUrl: "https://sync.example.com", token: "tok", deviceName: "Desk", accountId: USER.id }, null, [USER.id]) : null, async () => {
      order.push("me");
      return meOf({ user: USER });
    });
    let finish: () => void = () => undefined;
    h.deps.carryOver = () => {
      order.push("carry-over begun");
      return new Promise<void>((done) => (finish = () => {
        order.push("carry-over done");
        done();
      }));
    };
    const state = boot(h.deps);
    await new Promise((tick) => setTimeout(tick, 0));
    finish();
    expectReady(await state);
    expect(order).toEqual(before ? ["me", "carry-over begun", "carry-over done"] : ["carry-over begun", "carry-over done", "me"]);
  });

  it("a browser's /me refused while the carry-over runs still waits for it, then signs out", async () => {
    const h = harness(null, refuse(401, "unauthorized"));
    let finished = false;
    h.deps.carryOver = () => new Promise<void>((done) => setTimeout(() => ((finished = true), done()), 20));
    expect(await boot(h.deps)).toEqual({ state: "login" });
    expect(finished).toBe(true);
  });
});

describe("boot in a browser, reading the last account's cells ahead", () => {
  const OTHER = { id: "acc-2", email: "bob@example.com" };
  const key = (l: StorageLocation) => `${l.account}/${l.dbs}`;

  /** The harness with a read ahead that records what boot did with it. */
  function withReadAhead(me: () => Promise<Me>) {
    setAccountEntry(USER.id, { email: USER.email, dbs: "scoped" });
    setAccountEntry(OTHER.id, { email: OTHER.email, dbs: "scoped" });
    setLastAccount(USER.id);
    const h = harness(null, me, {
      [`${USER.id}/scoped`]: { epoch: "e1", account_id: USER.id },
      [`${OTHER.id}/scoped`]: { epoch: "e1", account_id: OTHER.id },
    });
    const log: string[] = [];
    const mine = new MemoryStore([{ t: "task", id: "t-mine", f: "title", v: "Ada's", h: "001700000000000:00000:d", dirty: 0 }], {
      epoch: "e1",
      account_id: USER.id,
    });
    h.deps.readAhead = (location) => {
      log.push(`read ${key(location)}`);
      let open = true;
      return {
        take(wanted) {
          log.push(`take ${key(wanted)}`);
          if (!open || key(wanted) !== key(location)) return null;
          open = false;
          return mine;
        },
        drop() {
          if (open) log.push("drop");
          open = false;
        },
      };
    };
    const plain = h.deps.openEngine;
    h.deps.openEngine = async (location, ahead) => {
      const taken = ahead?.take(location);
      return taken ? RecordEngine.open(taken, offlineTransport, uuidv4()) : plain(location, null);
    };
    return { h, log };
  }

  it.each([
    ["the same account signs in", async () => meOf({ user: USER })],
    ["the service is out of reach", never],
  ])("opens the engine over the read when %s", async (_name, me) => {
    const { h, log } = withReadAhead(me);
    const ready = expectReady(await boot(h.deps));
    expect(log).toEqual([`read ${USER.id}/scoped`, `take ${USER.id}/scoped`]);
    expect(ready.engine.get("task", "t-mine")?.fields.title).toBe("Ada's");
  });

  it("drops the read and never shows its cells when another account signs in", async () => {
    const { h, log } = withReadAhead(async () => meOf({ user: OTHER }));
    const ready = expectReady(await boot(h.deps));
    expect(log).toEqual([`read ${USER.id}/scoped`, `take ${OTHER.id}/scoped`, "drop"]);
    expect(ready.location).toEqual({ account: OTHER.id, dbs: "scoped" });
    expect(ready.engine.get("task", "t-mine")).toBeUndefined();
    expect(ready.engine.account).toBe(OTHER.id);
  });

  it.each([
    ["without a session", refuse(401, "unauthorized"), { state: "login" }],
    ["when the account was deleted", refuse(401, "account_deleted"), { state: "login", error: "account_deleted" }],
    ["on the update screen", refuse(426, "update_required"), { state: "update" }],
    ["signed out to the account-less replica", async () => meOf({ user: null }), null],
  ])("drops the read %s", async (_name, me, state) => {
    const { h, log } = withReadAhead(me);
    const reached = await boot(h.deps);
    if (state) expect(reached).toEqual(state);
    else expect(expectReady(reached).engine.get("task", "t-mine")).toBeUndefined();
    expect(log[0]).toBe(`read ${USER.id}/scoped`);
    expect(log.at(-1)).toBe("drop");
    expect(log.filter((l) => l.startsWith("take"))).toEqual(state ? [] : ["take null/legacy"]);
  });

  it("reads nothing ahead without a last account, nor on the desktop", async () => {
    const h = harness(null, async () => meOf({ user: USER }));
    const readAhead = vi.fn(() => null);
    h.deps.readAhead = readAhead;
    expectReady(await boot(h.deps));
    expect(readAhead).not.toHaveBeenCalled();

    const shell = new FakeShell({ serverUrl: "https://sync.example.com", token: "tok", deviceName: "Desk", accountId: USER.id }, null, [USER.id]);
    const d = harness(shell, async () => meOf({ user: USER }));
    d.deps.readAhead = readAhead;
    setLastAccount(USER.id);
    setAccountEntry(USER.id, { email: USER.email, dbs: "scoped" });
    expectReady(await boot(d.deps));
    expect(readAhead).not.toHaveBeenCalled();
  });
});
