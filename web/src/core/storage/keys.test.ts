// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  hasAccounts,
  lastAccount,
  legacyAccount,
  readAccounts,
  removeAccount,
  setAccountEntry,
  setLastAccount,
  watchLastAccount,
} from "./accounts";
import { migrateFormerKeys } from "./formerKeys";
import { moveKeysToAccount, removeKeys, scopedKey, setKeyAccount } from "./keys";
import {
  addFormerName,
  dbNames,
  formerNameOf,
  kindOf,
  legacyNames,
  mapName,
  openNames,
  outboxName,
  resetFormerNames,
} from "./names";

const entries = (s: Storage) => Object.fromEntries(Array.from({ length: s.length }, (_, i) => [s.key(i)!, s.getItem(s.key(i)!)]));

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});
afterEach(() => {
  vi.restoreAllMocks();
  setKeyAccount(null);
  resetFormerNames();
});

describe("former-name keys", () => {
  it("merges the accounts list, present entries winning", () => {
    localStorage.setItem("plosk.accounts", JSON.stringify({ A: "x" }));
    localStorage.setItem("hollyvane.accounts", JSON.stringify({ A: "y", B: "z" }));
    migrateFormerKeys();
    expect(entries(localStorage)).toEqual({ "hollyvane.accounts": JSON.stringify({ A: "y", B: "z" }) });
  });

  it("appends old error reports after the present ones, without repeats", () => {
    localStorage.setItem("plosk.errorOutbox", JSON.stringify([{ id: 1 }, { id: 2 }]));
    localStorage.setItem("hollyvane.errorOutbox", JSON.stringify([{ id: 2 }, { id: 3 }]));
    migrateFormerKeys();
    expect(JSON.parse(localStorage.getItem("hollyvane.errorOutbox")!)).toEqual([{ id: 2 }, { id: 3 }, { id: 1 }]);
  });

  it.each([
    ["plosk.paint", "hollyvane.paint"],
    ["plosk-theme", "hollyvane-theme"],
    ["plosk_x", "hollyvane_x"],
    ["plosk.u.A.notes.panes", "hollyvane.u.A.notes.panes"],
  ])("moves %s to %s", (from, to) => {
    localStorage.setItem(from, "v");
    migrateFormerKeys();
    expect(entries(localStorage)).toEqual({ [to]: "v" });
  });

  it("drops a former key whose current twin exists, and a key named undefined", () => {
    localStorage.setItem("plosk.paint", "old");
    localStorage.setItem("hollyvane.paint", "new");
    localStorage.setItem("undefined", "junk");
    localStorage.setItem("other", "kept");
    migrateFormerKeys();
    expect(entries(localStorage)).toEqual({ "hollyvane.paint": "new", other: "kept" });
  });

  it("moves session keys too", () => {
    sessionStorage.setItem("plosk.banner.offline", "1");
    migrateFormerKeys();
    expect(entries(sessionStorage)).toEqual({ "hollyvane.banner.offline": "1" });
  });

  it("makes room by removing the old key when storage is full", () => {
    localStorage.setItem("plosk.general", "big");
    const setItem = Storage.prototype.setItem;
    let refusals = 1;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, k: string, v: string) {
      if (k.startsWith("hollyvane.") && refusals-- > 0) throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, k, v);
    });
    migrateFormerKeys();
    expect(entries(localStorage)).toEqual({ "hollyvane.general": "big" });
  });

  it("puts the old key back when even the second write fails", () => {
    localStorage.setItem("plosk.general", "precious");
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, k: string, v: string) {
      if (k.startsWith("hollyvane.")) throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, k, v);
    });
    migrateFormerKeys();
    expect(entries(localStorage)).toEqual({ "plosk.general": "precious" });
  });

  it("does nothing when the browser refuses storage", () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(() => migrateFormerKeys()).not.toThrow();
    expect(readAccounts()).toEqual({});
    expect(lastAccount()).toBeNull();
  });
});

describe("per-account keys", () => {
  it("scopes names to the key account", () => {
    expect(scopedKey("notes.panes")).toBe("hollyvane.notes.panes");
    setKeyAccount("A");
    expect(scopedKey("notes.panes")).toBe("hollyvane.u.A.notes.panes");
  });

  it("moves device-wide per-account keys into an account unless it has them", () => {
    localStorage.setItem("hollyvane.board.x", "device");
    localStorage.setItem("hollyvane.view.y", "device");
    localStorage.setItem("hollyvane.u.A.view.y", "mine");
    localStorage.setItem("hollyvane.paint", "stays");
    localStorage.setItem("hollyvane.calendar.taskPanel", "p");
    moveKeysToAccount("A");
    expect(entries(localStorage)).toEqual({
      "hollyvane.u.A.board.x": "device",
      "hollyvane.u.A.view.y": "mine",
      "hollyvane.u.A.calendar.taskPanel": "p",
      "hollyvane.paint": "stays",
    });
  });

  it("removes one account's keys, or the device-wide per-account keys", () => {
    localStorage.setItem("hollyvane.u.A.board.x", "a");
    localStorage.setItem("hollyvane.u.AB.board.x", "ab");
    localStorage.setItem("hollyvane.u.B.board.x", "b");
    localStorage.setItem("hollyvane.board.x", "device");
    localStorage.setItem("hollyvane.paint", "stays");
    removeKeys("A");
    expect(Object.keys(entries(localStorage)).sort()).toEqual([
      "hollyvane.board.x",
      "hollyvane.paint",
      "hollyvane.u.AB.board.x",
      "hollyvane.u.B.board.x",
    ]);
    removeKeys();
    expect(Object.keys(entries(localStorage)).sort()).toEqual(["hollyvane.paint", "hollyvane.u.AB.board.x", "hollyvane.u.B.board.x"]);
  });
});

describe("accounts on this browser", () => {
  it("reads an unreadable list as empty and leaves out unsound entries", () => {
    localStorage.setItem("hollyvane.accounts", "[1,2]");
    expect(readAccounts()).toEqual({});
    localStorage.setItem("hollyvane.accounts", JSON.stringify({ A: { email: "a@x", dbs: "legacy" }, B: { dbs: "other" }, C: 3, D: { dbs: "scoped" } }));
    expect(readAccounts()).toEqual({ A: { email: "a@x", dbs: "legacy" }, D: { email: "", dbs: "scoped" } });
    expect(legacyAccount()).toBe("A");
  });

  it("keeps entries and the last account", () => {
    expect(hasAccounts()).toBe(false);
    setAccountEntry("A", { email: "a@x", dbs: "scoped" });
    setLastAccount("A");
    expect(hasAccounts()).toBe(true);
    expect(lastAccount()).toBe("A");
    expect(legacyAccount()).toBeNull();
    removeAccount("A");
    expect(readAccounts()).toEqual({});
    expect(lastAccount()).toBeNull();
    setLastAccount("B");
    expect(hasAccounts()).toBe(true);
  });

  it("follows another tab's switch of account and a cleared storage", () => {
    const seen: (string | null)[] = [];
    const stop = watchLastAccount((a) => seen.push(a));
    localStorage.setItem("hollyvane.lastAccount", "B");
    window.dispatchEvent(new StorageEvent("storage", { key: "hollyvane.lastAccount", storageArea: localStorage }));
    window.dispatchEvent(new StorageEvent("storage", { key: "hollyvane.paint", storageArea: localStorage }));
    localStorage.clear();
    window.dispatchEvent(new StorageEvent("storage", { key: null, storageArea: localStorage }));
    stop();
    window.dispatchEvent(new StorageEvent("storage", { key: null, storageArea: localStorage }));
    expect(seen).toEqual(["B", null]);
  });
});

describe("database names", () => {
  it.each([
    [{ account: null, dbs: "legacy" }, ["hollyvane", "hollyvane-docs", "hollyvane-files"]],
    [{ account: "A", dbs: "legacy" }, ["hollyvane", "hollyvane-docs", "hollyvane-files"]],
    [{ account: "A", dbs: "scoped" }, ["hollyvane@A", "hollyvane-docs@A", "hollyvane-files@A"]],
  ] as const)("of %j", (location, names) => {
    expect(Object.values(dbNames(location))).toEqual(names);
  });

  it("open the former name while its copy failed", () => {
    addFormerName("hollyvane@A");
    addFormerName("hollyvane-docs");
    expect(openNames({ account: "A", dbs: "scoped" })).toEqual({ cells: "plosk@A", docs: "hollyvane-docs@A", files: "hollyvane-files@A" });
    expect(legacyNames().docs).toBe("plosk-docs");
    expect(mapName("unrelated")).toBe("unrelated");
  });

  it.each([
    ["plosk", "cells"],
    ["plosk-docs@a@b", "docs"],
    ["hollyvane-files@x", "files"],
    ["plosk-outbox", "outbox"],
  ])("tell the kind of %s", (name, kind) => {
    expect(kindOf(name)).toBe(kind);
  });

  it("name the outbox after the account", () => {
    expect([outboxName(null), outboxName("A")]).toEqual(["hollyvane-outbox", "hollyvane-outbox@A"]);
    expect(formerNameOf("hollyvane-outbox@A")).toBe("plosk-outbox@A");
    expect(formerNameOf("hollyvanex")).toBeUndefined();
  });
});
