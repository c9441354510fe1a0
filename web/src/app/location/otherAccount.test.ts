// @vitest-environment jsdom
// Another account's data in the older databases: counted only while this
// account has databases of its own, exported as stored, and discarded with
// the account that used it; a failed deletion forgets nothing.
import { Blob as NodeBlob } from "node:buffer";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { BrowserAttachmentStore } from "../../core/stores/browserAttachmentStore";
import { BrowserDocStore } from "../../core/stores/browserDocStore";
import { BrowserStore } from "../../core/stores/browserStore";
import { readAccounts, setAccountEntry } from "../../core/storage/accounts";
import { existingDatabases } from "../../core/storage/databases";
import { readKey, writeKey } from "../../core/storage/access";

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
import { buildLocalExport } from "../../features/account";
import { resetFormerNames } from "../../core/storage/names";
import { desktopOtherAccount, discardWebLegacy, openLegacyExport, webOtherAccount } from "./otherAccount";
import type { LegacyInfo, LocalInfo } from "./localInfo";

// jsdom's Blob has no text().
const blobText = (blob: Blob) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(blob);
  });

const MINE = { account: "me", dbs: "scoped" } as const;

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

/** Older databases holding two cells (one unsynced), a note and a file. */
async function seedOlder(): Promise<void> {
  const cells = new BrowserStore("hollyvane");
  await cells.putCells([
    { t: "task", id: "t1", f: "title", v: "Buy milk", h: "h1", dirty: 1 },
    { t: "task", id: "t1", f: "done", v: null, h: "h2", dirty: 0 },
  ]);
  await cells.setMeta("epoch", "e7");
  await cells.setMeta("account_id", "someone");
  cells.close();
  const docs = new BrowserDocStore("hollyvane-docs");
  await docs.put({ id: "n1", text: "# Plans\n", rev: 1, serverSv: null, dirty: true }, new Uint8Array([1]));
  docs.close();
  const files = new BrowserAttachmentStore("hollyvane-files");
  // Node's Blob: jsdom's does not survive the store's structured clone.
  await files.put("a".repeat(64), new NodeBlob([new Uint8Array([104, 105])]) as Blob, true);
  files.close();
}

beforeEach(async () => {
  localStorage.clear();
  resetFormerNames();
  failing.clear();
  await dropAll();
});

describe("another account's data in this browser", () => {
  it("counts cells, notes and files of the older databases", async () => {
    await seedOlder();
    expect(await webOtherAccount(MINE)).toEqual({ cells: 2, notes: 1, files: 1 });
  });

  it.each([
    ["this account uses the older databases", { account: "me", dbs: "legacy" } as const],
    ["no location was chosen", null],
  ])("reports nothing when %s", async (_, location) => {
    await seedOlder();
    expect(await webOtherAccount(location)).toBeNull();
  });

  it("reports nothing when there are no older databases, and creates none", async () => {
    expect(await webOtherAccount(MINE)).toBeNull();
    expect([...((await existingDatabases()) ?? [])]).toEqual([]);
  });

  it("reports nothing when the older databases hold nothing", async () => {
    const cells = new BrowserStore("hollyvane");
    await cells.setMeta("epoch", "e7");
    cells.close();
    expect(await webOtherAccount(MINE)).toBeNull();
  });

  it("exports what is stored, flags and epoch included", async () => {
    await seedOlder();
    const source = await openLegacyExport();
    const parsed = JSON.parse(await blobText(await buildLocalExport(source, new Date(Date.UTC(2026, 0, 2)))));
    source.close();
    expect(parsed.epoch).toBe("e7");
    expect(parsed.cells).toEqual([
      { t: "task", id: "t1", f: "done", v: null, h: "h2", unsynced: false },
      { t: "task", id: "t1", f: "title", v: "Buy milk", h: "h1", unsynced: true },
    ]);
    expect(parsed.notes).toEqual([{ id: "n1", text: "# Plans\n", unsynced: true }]);
    expect(parsed.files).toEqual([{ sha256: "a".repeat(64), size: 2, unsynced: 1, base64: "aGk=" }]);
  });

  it("discards the older databases and forgets the account that used them", async () => {
    await seedOlder();
    setAccountEntry("someone", { email: "someone@example.org", dbs: "legacy" });
    setAccountEntry("me", { email: "me@example.org", dbs: "scoped" });
    writeKey("hollyvane.u.someone.palette.recent", "[]");
    writeKey("hollyvane.u.me.palette.recent", "[]");
    writeKey("hollyvane.palette.recent", "[]");
    await discardWebLegacy();
    expect(await webOtherAccount(MINE)).toBeNull();
    const left = (await existingDatabases()) ?? new Set<string>();
    expect(["hollyvane", "hollyvane-docs", "hollyvane-files"].filter((n) => left.has(n))).toEqual([]);
    expect(Object.keys(readAccounts())).toEqual(["me"]);
    expect(readKey("hollyvane.u.someone.palette.recent")).toBeNull();
    expect(readKey("hollyvane.palette.recent")).toBeNull();
    expect(readKey("hollyvane.u.me.palette.recent")).toBe("[]");
  });

  it("keeps the account when a database could not be deleted, and says so", async () => {
    await seedOlder();
    setAccountEntry("someone", { email: "someone@example.org", dbs: "legacy" });
    failing.add("hollyvane-docs");
    await expect(discardWebLegacy()).rejects.toThrow("still open in another tab");
    expect(Object.keys(readAccounts())).toEqual(["someone"]);
    // The rest went; what is left is still offered.
    expect(await webOtherAccount(MINE)).toEqual({ cells: 0, notes: 1, files: 0 });
  });
});

describe("another account's data on the desktop", () => {
  type Over = Partial<Omit<LocalInfo, "legacy">> & { legacy?: Partial<LegacyInfo> | null };
  const info = ({ legacy, ...rest }: Over): LocalInfo => ({
    accounts: ["me"],
    openKind: "account",
    openAccount: "me",
    ...rest,
    legacy: legacy === null ? null : { cells: 3, docs: 1, files: 0, epoch: "e1", accountId: "someone", ...(legacy ?? {}) },
  });
  it.each([
    ["another account's older store", info({}), { cells: 3, notes: 1, files: 0 }],
    ["an older store without an account", info({ legacy: { accountId: null } }), { cells: 3, notes: 1, files: 0 }],
    ["the open account's own older store", info({ legacy: { accountId: "me" } }), null],
    ["an empty older store", info({ legacy: { cells: 0, docs: 0, files: 0 } }), null],
    ["no older store", info({ legacy: null }), null],
    ["the older store open", info({ openKind: "legacy", openAccount: null }), null],
  ])("%s", async (_, local, expected) => {
    expect(await desktopOtherAccount({ localInfo: async () => local })).toEqual(expected);
  });
});
