// Local data of another account on this device: in a browser, the older
// account-less databases while this account has databases of its own; on
// the desktop, an account-less older store that isn't the open account's.
// Counting, exporting and discarding it.
import { META } from "../../core/data/store";
import { forgetFeedbackOutbox } from "../../core/outbox";
import { legacyAccount, removeAccount } from "../../core/storage/accounts";
import { deleteBoth, existingDatabases, openExisting, readTable, requestResult } from "../../core/storage/databases";
import { removeKeys } from "../../core/storage/keys";
import { dbNames, legacyNames, type StorageLocation } from "../../core/storage/names";
import type { ExportCell, ExportFile, ExportNote, ExportSource, OtherAccountData } from "../../features/account";
import { defaultLocation } from "./current";
import type { DesktopLocalData } from "./desktop";
import { legacyItems } from "./localInfo";

type Db = IDBDatabase | undefined;

async function count(db: Db, table: string): Promise<number> {
  if (!db || !db.objectStoreNames.contains(table)) return 0;
  return requestResult(db.transaction(table, "readonly").objectStore(table).count());
}

async function get(db: Db, table: string, key: IDBValidKey): Promise<unknown> {
  if (!db || !db.objectStoreNames.contains(table)) return undefined;
  return requestResult(db.transaction(table, "readonly").objectStore(table).get(key));
}

async function rows(db: Db, table: string): Promise<Record<string, unknown>[]> {
  if (!db || !db.objectStoreNames.contains(table)) return [];
  const { values } = await readTable(db, table);
  return values.filter((v): v is Record<string, unknown> => typeof v === "object" && v !== null);
}

const str = (value: unknown): string => (typeof value === "string" ? value : "");

interface LegacyDbs {
  cells: Db;
  docs: Db;
  files: Db;
  close(): void;
}

/** Opens the older databases that exist, without creating the others. */
async function openLegacy(): Promise<LegacyDbs | null> {
  const names = legacyNames();
  const existing = await existingDatabases();
  if (existing && !existing.has(names.cells) && !existing.has(names.docs) && !existing.has(names.files)) return null;
  const open = (name: string) => (existing && !existing.has(name) ? Promise.resolve(undefined) : openExisting(name));
  const [cells, docs, files] = await Promise.all([open(names.cells), open(names.docs), open(names.files)]);
  return {
    cells,
    docs,
    files,
    close: () => [cells, docs, files].forEach((db) => db?.close()),
  };
}

/**
 * What the older databases hold, when this browser's account keeps its data
 * in databases of its own; null when there is nothing of another account.
 */
export async function webOtherAccount(location: StorageLocation | null): Promise<OtherAccountData | null> {
  if (!location || location.dbs !== "scoped" || legacyAccount() === location.account) return null;
  const dbs = await openLegacy();
  if (!dbs) return null;
  try {
    const [cells, notes, files] = await Promise.all([count(dbs.cells, "cells"), count(dbs.docs, "meta"), count(dbs.files, "files")]);
    return cells + notes + files > 0 ? { cells, notes, files } : null;
  } finally {
    dbs.close();
  }
}

/** The older databases as the export reads them; close it when done. */
export async function openLegacyExport(): Promise<ExportSource & { close(): void }> {
  const dbs = await openLegacy();
  if (!dbs) throw new Error("the older data is gone");
  const epoch = await get(dbs.cells, "meta", META.epoch);
  return {
    epoch: typeof epoch === "object" && epoch !== null && typeof (epoch as { value?: unknown }).value === "string"
      ? (epoch as { value: string }).value
      : null,
    cells: async (): Promise<ExportCell[]> =>
      (await rows(dbs.cells, "cells")).map((r) => ({ t: str(r.t), id: str(r.id), f: str(r.f), v: r.v, h: str(r.h), dirty: r.dirty })),
    notes: async (): Promise<ExportNote[]> =>
      (await rows(dbs.docs, "meta")).map((r) => ({ id: str(r.id), text: str(r.text), dirty: r.dirty })),
    fileIds: async (): Promise<string[]> => {
      const db = dbs.files;
      if (!db || !db.objectStoreNames.contains("files")) return [];
      const keys = await requestResult(db.transaction("files", "readonly").objectStore("files").getAllKeys());
      return keys.filter((k): k is string => typeof k === "string");
    },
    // One file at a time: only its own bytes are read into memory.
    file: async (sha256: string): Promise<ExportFile | null> => {
      const row = await get(dbs.files, "files", sha256);
      if (typeof row !== "object" || row === null) return null;
      const { blob, pending } = row as { blob?: unknown; pending?: unknown };
      // A Blob, though maybe of another realm than this page's.
      if (typeof blob !== "object" || blob === null || typeof (blob as Blob).arrayBuffer !== "function") return null;
      const bytes = new Uint8Array(await (blob as Blob).arrayBuffer());
      return { sha256, size: bytes.length, pending, bytes };
    },
    close: dbs.close,
  };
}

/**
 * Deletes the older databases and forgets the account that used them. Every
 * deletion is tried; the account is forgotten only once all of them went,
 * so a failure leaves the data where the card can offer it again.
 */
export async function discardWebLegacy(): Promise<void> {
  const names = dbNames(defaultLocation);
  const results = await Promise.allSettled([deleteBoth(names.cells), deleteBoth(names.docs), deleteBoth(names.files)]);
  const failed = results.find((r): r is PromiseRejectedResult => r.status === "rejected");
  if (failed) throw failed.reason;
  const owner = legacyAccount();
  if (owner !== null) {
    await forgetFeedbackOutbox(owner);
    removeKeys(owner);
    removeAccount(owner);
  }
  removeKeys(null);
}

/** The shell's account-less older store, when it holds another account's data. */
export async function desktopOtherAccount(local: Pick<DesktopLocalData, "localInfo">): Promise<OtherAccountData | null> {
  const info = await local.localInfo();
  const legacy = info.legacy;
  if (!legacy || info.openKind !== "account" || legacyItems(legacy) === 0) return null;
  if (legacy.accountId === info.openAccount) return null;
  return { cells: legacy.cells, notes: legacy.docs, files: legacy.files };
}
