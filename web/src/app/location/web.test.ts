// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { readMe, type Me } from "../../core/api/service";
import { BrowserStore } from "../../core/stores/browserStore";
import { lastAccount, readAccounts, setAccountEntry, setLastAccount } from "../../core/storage/accounts";
import { existingDatabases } from "../../core/storage/databases";

/** Database names whose deletion fails, as when another tab holds them open. */
const failing = new Set<string>();
vi.mock("../../core/storage/databases", async (importOriginal) => {
  const real = await importOriginal<typeof import("../../core/storage/databases")>();
  return {
    ...real,
    deleteBoth: async (name: string) => {
      if (failing.has(name)) throw new Error(`${name} is still open in another tab`);
      return real.deleteBoth(name);
    },
  };
});
import { resetFormerNames } from "../../core/storage/names";
import { defaultLocation, setCurrentLocation } from "./current";
import type { ProbeReply } from "./probe";
import { chooseWebLocation, forgetDeletedLocal, removeLocationData, webLegacyOwner, webSignOut } from "./web";

const ME = (id: string | null): Me => readMe({ user: id ? { id, email: `${id}@example.com` } : null });

function probe(reply: ProbeReply | Error) {
  const fn = vi.fn(async () => {
    if (reply instanceof Error) throw reply;
    return reply;
  });
  return fn;
}

async function seedLegacy(meta: Record<string, unknown>, cells = 1): Promise<void> {
  const store = new BrowserStore("hollyvane");
  const rows = Array.from({ length: cells }, (_, i) => ({ t: "task", id: `t${i}`, f: "title", v: "x", h: `h${i}`, dirty: 0 as const }));
  await store.putCells(rows);
  for (const [k, v] of Object.entries(meta)) await store.setMeta(k, v);
  store.close();
}

async function dropAll(): Promise<void> {
  const names = (await existingDatabases()) ?? new Set<string>();
  await Promise.all(
    [...names].map(
      (name) =>
        new Promise<void>((resolve) => {
          const r = indexedDB.deleteDatabase(name);
          r.onsuccess = r.onerror = r.onblocked = () => resolve();
        }),
    ),
  );
}

beforeEach(async () => {
  localStorage.clear();
  resetFormerNames();
  await dropAll();
});

describe("webLegacyOwner", () => {
  it.each([
    ["no account-less database", null, "none"],
    ["an empty one", { cells: 0, meta: {} }, "none"],
    ["one marked with this account", { cells: 2, meta: { account_id: "a" } }, "mine"],
    ["one marked with another", { cells: 2, meta: { account_id: "b" } }, "other"],
  ] as const)("%s → %s", async (_name, seed, owner) => {
    if (seed) await seedLegacy(seed.meta, seed.cells);
    expect(await webLegacyOwner("a", probe(new Error("unused")))).toBe(owner);
  });

  it("asks the service when unmarked, and marks the database when it is this account's", async () => {
    await seedLegacy({ epoch: "e1" }, 3);
    expect(await webLegacyOwner("a", probe({ account: "a", epoch: "e1" }))).toBe("mine");
    const store = new BrowserStore("hollyvane");
    expect(await store.getMeta("account_id")).toBe("a");
    store.close();
  });

  it.each([
    ["another epoch", { account: "a", epoch: "e2" } as ProbeReply, "other"],
    ["a failed probe", new Error("fetch failed"), "unknown"],
  ] as const)("gives %s → %s and leaves the database unmarked", async (_name, reply, owner) => {
    await seedLegacy({ epoch: "e1" }, 3);
    expect(await webLegacyOwner("a", probe(reply))).toBe(owner);
    const store = new BrowserStore("hollyvane");
    expect(await store.getMeta("account_id")).toBeUndefined();
    store.close();
  });
});

describe("chooseWebLocation", () => {
  it("uses the account-less databases when the service names no user", async () => {
    expect(await chooseWebLocation(ME(null), probe(new Error("unused")))).toEqual(defaultLocation);
  });

  it("keeps a known account's databases and updates its e-mail", async () => {
    setAccountEntry("a", { email: "old@example.com", dbs: "legacy" });
    expect(await chooseWebLocation(ME("a"), probe(new Error("unused")))).toEqual({ account: "a", dbs: "legacy" });
    expect(readAccounts().a).toEqual({ email: "a@example.com", dbs: "legacy" });
    expect(lastAccount()).toBe("a");
  });

  it("claims the account-less databases that are this account's and moves its keys", async () => {
    await seedLegacy({ account_id: "a" });
    localStorage.setItem("hollyvane.board.x", "1");
    expect(await chooseWebLocation(ME("a"), probe(new Error("unused")))).toEqual({ account: "a", dbs: "legacy" });
    expect(readAccounts().a).toEqual({ email: "a@example.com", dbs: "legacy" });
    expect(localStorage.getItem("hollyvane.u.a.board.x")).toBe("1");
    expect(localStorage.getItem("hollyvane.board.x")).toBeNull();
  });

  it("gives a new account its own databases when another uses the account-less ones", async () => {
    await seedLegacy({ account_id: "b" });
    setAccountEntry("b", { email: "b@example.com", dbs: "legacy" });
    const ask = probe(new Error("unused"));
    expect(await chooseWebLocation(ME("a"), ask)).toEqual({ account: "a", dbs: "scoped" });
    expect(ask).not.toHaveBeenCalled();
    expect(readAccounts()).toMatchObject({ a: { dbs: "scoped" }, b: { dbs: "legacy" } });
  });

  it("falls back to the account-less databases when their owner cannot be told", async () => {
    await seedLegacy({});
    expect(await chooseWebLocation(ME("a"), probe(new Error("offline")))).toEqual(defaultLocation);
    expect(readAccounts()).toEqual({});
  });

  it("offline: the last account's location, without asking the service", async () => {
    setAccountEntry("a", { email: "a@example.com", dbs: "scoped" });
    setLastAccount("a");
    const ask = probe(new Error("unused"));
    expect(await chooseWebLocation(null, ask)).toEqual({ account: "a", dbs: "scoped" });
    expect(ask).not.toHaveBeenCalled();
  });

  it("offline: nothing can be chosen when another account uses the account-less databases", async () => {
    setAccountEntry("b", { email: "b@example.com", dbs: "legacy" });
    expect(await chooseWebLocation(null, probe(new Error("unused")))).toBeNull();
  });

  it("offline with no accounts: the account-less databases", async () => {
    expect(await chooseWebLocation(null, probe(new Error("unused")))).toEqual(defaultLocation);
  });
});

describe("removing a location's data", () => {
  async function seedDatabases(names: string[]): Promise<void> {
    for (const name of names) {
      const store = new BrowserStore(name);
      await store.setMeta("x", 1);
      store.close();
    }
  }

  it("removes the account's databases, keys and entry, and no other account's", async () => {
    await seedDatabases(["hollyvane@a", "hollyvane-docs@a", "hollyvane@b", "plosk@a"]);
    setAccountEntry("a", { email: "a@example.com", dbs: "scoped" });
    setAccountEntry("b", { email: "b@example.com", dbs: "scoped" });
    setLastAccount("a");
    localStorage.setItem("hollyvane.u.a.notes.panes", "1");
    localStorage.setItem("hollyvane.u.b.notes.panes", "1");
    localStorage.setItem("hollyvane.board.x", "1");
    await forgetDeletedLocal("a");
    const left = await existingDatabases();
    expect([...left!].sort()).toEqual(["hollyvane@b"]);
    expect(Object.keys(readAccounts())).toEqual(["b"]);
    expect(lastAccount()).toBeNull();
    expect(localStorage.getItem("hollyvane.u.a.notes.panes")).toBeNull();
    expect(localStorage.getItem("hollyvane.u.b.notes.panes")).toBe("1");
    expect(localStorage.getItem("hollyvane.board.x")).toBe("1");
  });

  it("removes the device-wide per-account keys with an account-less location", async () => {
    await seedDatabases(["hollyvane", "hollyvane-files"]);
    localStorage.setItem("hollyvane.board.x", "1");
    localStorage.setItem("hollyvane.general", "{}");
    await removeLocationData(defaultLocation, "sign-out");
    expect((await existingDatabases())!.size).toBe(0);
    expect(localStorage.getItem("hollyvane.board.x")).toBeNull();
    expect(localStorage.getItem("hollyvane.general")).toBe("{}");
  });

  it("tries every deletion and removes the keys even when one fails", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await seedDatabases(["hollyvane@a", "hollyvane-files@a"]);
    setAccountEntry("a", { email: "a@example.com", dbs: "scoped" });
    localStorage.setItem("hollyvane.u.a.k", "1");
    failing.add("hollyvane@a");
    await removeLocationData({ account: "a", dbs: "scoped" }, "deleted account");
    failing.clear();
    expect(warn).toHaveBeenCalledWith("Hollyvane: deleted account", expect.objectContaining({ message: "hollyvane@a is still open in another tab" }));
    expect([...(await existingDatabases())!]).toEqual(["hollyvane@a"]);
    expect(readAccounts()).toEqual({});
    expect(localStorage.getItem("hollyvane.u.a.k")).toBeNull();
    warn.mockRestore();
  });

  it("signs out: tells the service, then removes the current location's data", async () => {
    await seedDatabases(["hollyvane@a"]);
    setAccountEntry("a", { email: "a@example.com", dbs: "scoped" });
    setCurrentLocation({ account: "a", dbs: "scoped" });
    const logout = vi.fn(async () => undefined);
    expect(await webSignOut(undefined, logout)).toBe(true);
    expect(logout).toHaveBeenCalled();
    expect((await existingDatabases())!.size).toBe(0);
  });

  it("asks before removing data when the service could not be told", async () => {
    await seedDatabases(["hollyvane@a"]);
    setCurrentLocation({ account: "a", dbs: "scoped" });
    const confirm = vi.fn(async () => false);
    expect(await webSignOut(confirm, async () => Promise.reject(new TypeError("fetch failed")))).toBe(false);
    expect(confirm).toHaveBeenCalled();
    expect([...(await existingDatabases())!]).toEqual(["hollyvane@a"]);
  });
});
