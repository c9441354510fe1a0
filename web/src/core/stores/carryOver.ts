// The one-time carry-over of browser databases from the former product name.
// A copy is redone from scratch until it completes, so an interrupted copy is
// never half-applied; afterwards, changes an older release still wrote under
// the former name are caught up, and the former database is retired once it
// has had nothing to give for two weeks.
import type { Dexie, IndexableType, IndexableTypeArrayReadonly } from "dexie";
import * as Y from "yjs";
import { cellKey, type Cell } from "../data/cell";
import { parseStamp } from "../data/clock";
import type { DocMeta } from "../data/store";
import { KIND_TABLES, MIGRATION_TABLE, ORIGIN_KEY, openKindDb, type MigrationRecord } from "./schema";
import { readAccounts, lastAccount } from "../storage/accounts";
import {
  deleteDatabase,
  existingDatabases,
  openExisting,
  readTable,
  requestResult,
  transactionDone,
} from "../storage/databases";
import {
  FORMER_PRODUCT,
  addFormerName,
  currentNameOf,
  isFormerName,
  kindOf,
  removeFormerName,
  type DbKind,
} from "../storage/names";

export const MIGRATION_LOCK = "hollyvane:storage-migration";
/** A former database is retired this long after its copy, once synced with nothing left to catch up. */
export const RETIRE_AFTER = 1_209_600_000;

const IGNORED_TABLES = new Set([MIGRATION_TABLE, "$meta"]);

type Now = () => number;

// ---- The pass -----------------------------------------------------------------------

/** The former names worth trying when the browser cannot list its databases. */
function candidates(): string[] {
  const accounts = new Set(Object.keys(readAccounts()));
  const last = lastAccount();
  if (last !== null) accounts.add(last);
  const out: string[] = [];
  for (const suffix of ["", "-docs", "-files", "-outbox"]) {
    const base = FORMER_PRODUCT + suffix;
    out.push(base);
    for (const account of accounts) out.push(`${base}@${account}`);
  }
  return out;
}

/** Carries every former database over; failures leave the page on the former names. */
export async function carryOverDatabases(now: Now = Date.now): Promise<void> {
  const listed = await existingDatabases();
  const formers = (listed ? [...listed] : candidates()).filter(isFormerName).sort();
  for (const former of formers) {
    const current = currentNameOf(former)!;
    try {
      const outcome = await carryOver(former, now);
      if (outcome === "absent") continue;
      removeFormerName(current);
    } catch (error) {
      console.warn(`Hollyvane: couldn't move local data from ${former} to ${current}; using it where it is for now`, error);
      addFormerName(current);
    }
  }
}

async function underLock(run: () => Promise<void>): Promise<void> {
  const locks = (globalThis.navigator as Navigator | undefined)?.locks;
  if (!locks?.request) return run();
  await locks.request(MIGRATION_LOCK, () => run());
}

let once: Promise<void> | null = null;

/** Runs the carry-over at most once per page, under the Web Lock; every caller waits for the same run. */
export function carryOverOnce(): Promise<void> {
  once ??= underLock(() => carryOverDatabases()).catch((error: unknown) => {
    console.warn("Hollyvane: local data migration failed", error);
    for (const former of candidates()) addFormerName(currentNameOf(former)!);
  });
  return once;
}

/** For tests: lets the next `carryOverOnce` run again. */
export function resetCarryOverOnce(): void {
  once = null;
}

// ---- One database -------------------------------------------------------------------

async function readOrigin(db: IDBDatabase): Promise<MigrationRecord | undefined> {
  if (!db.objectStoreNames.contains(MIGRATION_TABLE)) return undefined;
  const tx = db.transaction(MIGRATION_TABLE, "readonly");
  const value: unknown = await requestResult(tx.objectStore(MIGRATION_TABLE).get(ORIGIN_KEY));
  if (typeof value !== "object" || value === null) return undefined;
  return value as MigrationRecord;
}

/**
 * Carries one former database over: catches up a complete current twin, or
 * copies (again, from scratch) when there is none or its copy never finished.
 */
export async function carryOver(
  former: string,
  now: Now = Date.now,
): Promise<"absent" | "copied" | "caught-up" | "retired"> {
  const current = currentNameOf(former);
  if (!current) throw new Error(`${former} is not a former database name`);
  const kind = kindOf(former);
  const from = await openExisting(former);
  if (!from) return "absent";
  try {
    const twin = await openExisting(current);
    let origin: MigrationRecord | undefined;
    if (twin) {
      try {
        origin = await readOrigin(twin);
      } finally {
        twin.close();
      }
    }
    // A current database with no record of how it came to be was not made by
    // a copy, so it holds data of its own: it is caught up, never replaced.
    const complete = twin !== undefined && origin?.kind !== "copying";
    if (!complete) {
      await copy(from, former, current, kind, now);
      return "copied";
    }
    const record: MigrationRecord = origin ?? { key: ORIGIN_KEY, kind: "native", at: 0 };
    const moved = await catchUp(from, current, kind, record);
    if (moved === 0 && record.synced === true && now() - record.at >= RETIRE_AFTER) {
      from.close();
      await deleteDatabase(former).catch(() => undefined);
      return "retired";
    }
    return "caught-up";
  } finally {
    from.close();
  }
}

async function copy(from: IDBDatabase, former: string, current: string, kind: DbKind, now: Now): Promise<void> {
  const tables = Object.keys(KIND_TABLES[kind]);
  const unknown = [...from.objectStoreNames].filter((t) => !tables.includes(t) && !IGNORED_TABLES.has(t));
  if (unknown.length) throw new Error(`${former} has tables this version doesn't know: ${unknown.join(", ")}`);

  await deleteDatabase(current);
  const at = now();
  const db = openKindDb(kind, current, { copying: true });
  try {
    await db.open();
    const counts: Record<string, number> = {};
    const known: string[] = [];
    for (const table of tables) {
      if (!from.objectStoreNames.contains(table)) {
        counts[table] = 0;
        continue;
      }
      const { values, keys } = await readTable(from, table);
      const target = db.table<unknown, IndexableType>(table);
      await db.transaction("rw", target, () =>
        keys ? target.bulkPut(values, keys as IndexableTypeArrayReadonly) : target.bulkPut(values),
      );
      const found = await db.table(table).count();
      if (found !== values.length) {
        throw new Error(`${current}/${table}: ${found} records after copying ${values.length}`);
      }
      counts[table] = values.length;
      if (kind === "docs" && table === "meta") {
        for (const v of values) known.push(String((v as DocMeta).id));
      }
      if (kind === "files") {
        for (const v of values) {
          const row = v as { hash: unknown; pending: unknown };
          if (row.pending === 1) known.push(String(row.hash));
        }
      }
    }
    const record: MigrationRecord = { key: ORIGIN_KEY, kind: "copied", from: former, at, counts, known };
    await db.table(MIGRATION_TABLE).put(record);
  } finally {
    db.close();
  }
}

// ---- Catch-up -----------------------------------------------------------------------

async function catchUp(from: IDBDatabase, current: string, kind: DbKind, record: MigrationRecord): Promise<number> {
  const db = openKindDb(kind, current);
  try {
    await db.open();
    switch (kind) {
      case "cells":
        return await catchUpCells(from, db, record);
      case "docs":
        return await catchUpDocs(from, db, record);
      case "files":
        return await catchUpFiles(from, db, record);
      case "outbox":
        return await catchUpOutbox(from, db, record);
    }
  } finally {
    db.close();
  }
}

async function formerRows(from: IDBDatabase, table: string): Promise<unknown[]> {
  if (!from.objectStoreNames.contains(table)) return [];
  return (await readTable(from, table)).values;
}

function isCell(v: unknown): v is Cell {
  const c = v as Partial<Cell> | null;
  return (
    typeof c === "object" &&
    c !== null &&
    typeof c.t === "string" &&
    typeof c.id === "string" &&
    typeof c.f === "string" &&
    typeof c.h === "string"
  );
}

/** Unsynced former cells newer than what the current database holds. */
async function catchUpCells(from: IDBDatabase, db: Dexie, record: MigrationRecord): Promise<number> {
  const dirty = (await formerRows(from, "cells")).filter((c): c is Cell => isCell(c) && Boolean(c.dirty));
  if (dirty.length === 0) return 0;
  const table = db.table<Cell, [string, string, string]>("cells");
  return db.transaction("rw", table, async () => {
    const present = await table.bulkGet(dirty.map((c): [string, string, string] => [c.t, c.id, c.f]));
    const take = new Map<string, Cell>();
    dirty.forEach((c, i) => {
      const mine = present[i];
      const newer = mine ? c.h > mine.h : parseStamp(c.h).wall > record.at;
      if (newer) take.set(cellKey(c.t, c.id, c.f), { ...c, dirty: 1 });
    });
    if (take.size) await table.bulkPut([...take.values()]);
    return take.size;
  });
}

/** Unsynced former note bodies, merged into the current ones. */
async function catchUpDocs(from: IDBDatabase, db: Dexie, record: MigrationRecord): Promise<number> {
  const known = new Set(record.known ?? []);
  const metas = (await formerRows(from, "meta")).filter(
    (m): m is DocMeta => typeof m === "object" && m !== null && typeof (m as DocMeta).id === "string" && (m as DocMeta).dirty === true,
  );
  if (metas.length === 0 || !from.objectStoreNames.contains("states")) return 0;
  let moved = 0;
  for (const meta of metas) {
    const tx = from.transaction("states", "readonly");
    const row = (await requestResult(tx.objectStore("states").get(meta.id))) as { state?: unknown } | undefined;
    const state = row?.state;
    if (!(state instanceof Uint8Array)) continue;
    const wrote = await db.transaction("rw", [db.table("meta"), db.table("states"), db.table("heads")], async () => {
      const mine = (await db.table("meta").get(meta.id)) as DocMeta | undefined;
      if (!mine) {
        // Copied once and removed here since: it stays removed.
        if (known.has(meta.id)) return false;
        await db.table("meta").put(meta);
        await db.table("states").put({ id: meta.id, state });
        return true;
      }
      const doc = new Y.Doc();
      try {
        const mineState = (await db.table("states").get(meta.id)) as { state?: unknown } | undefined;
        if (mineState?.state instanceof Uint8Array) Y.applyUpdate(doc, mineState.state);
        let changed = false;
        doc.on("update", () => {
          changed = true;
        });
        Y.applyUpdate(doc, state);
        if (!changed) return false;
        await db.table("meta").put({ ...mine, text: doc.getText("body").toString(), dirty: true });
        await db.table("states").put({ id: meta.id, state: Y.encodeStateAsUpdate(doc) });
        // A head's sync fields outrank the meta's; no page wrote this merge.
        await db.table("heads").update(meta.id, { dirty: true, writer: "" });
        return true;
      } finally {
        doc.destroy();
      }
    });
    if (wrote) moved++;
  }
  return moved;
}

/** Former files waiting for upload that the current database lacks. */
async function catchUpFiles(from: IDBDatabase, db: Dexie, record: MigrationRecord): Promise<number> {
  const known = new Set(record.known ?? []);
  const rows = (await formerRows(from, "files")).filter((r): r is { hash: string; pending: number } => {
    const row = r as { hash?: unknown; pending?: unknown } | null;
    return typeof row === "object" && row !== null && typeof row.hash === "string" && row.pending === 1;
  });
  const waiting = rows.filter((r) => !known.has(r.hash));
  if (waiting.length === 0) return 0;
  const table = db.table("files");
  return db.transaction("rw", table, async () => {
    const present = await table.bulkGet(waiting.map((r) => r.hash));
    const take = waiting.filter((_, i) => present[i] === undefined);
    if (take.length) await table.bulkPut(take);
    return take.length;
  });
}

/** Former outbox items made after the copy that the current database lacks. */
async function catchUpOutbox(from: IDBDatabase, db: Dexie, record: MigrationRecord): Promise<number> {
  const items = (await formerRows(from, "items")).filter((r): r is { id: IDBValidKey; created: number } => {
    const row = r as { id?: unknown; created?: unknown } | null;
    return typeof row === "object" && row !== null && row.id !== undefined && typeof row.created === "number";
  });
  const later = items.filter((i) => i.created > record.at);
  if (later.length === 0) return 0;
  const table = db.table("items");
  return db.transaction("rw", table, async () => {
    const present = await table.bulkGet(later.map((i) => i.id as IndexableType));
    const take = later.filter((_, i) => present[i] === undefined);
    if (take.length) await table.bulkPut(take);
    return take.length;
  });
}

// ---- Synced marks -------------------------------------------------------------------

/** Marks the named databases as synced (not while a copy is unfinished); failures are ignored. */
export async function markSynced(names: readonly string[]): Promise<void> {
  await Promise.all(
    names.map(async (name) => {
      try {
        const db = await openExisting(name);
        if (!db) return;
        try {
          if (!db.objectStoreNames.contains(MIGRATION_TABLE)) return;
          const tx = db.transaction(MIGRATION_TABLE, "readwrite");
          const store = tx.objectStore(MIGRATION_TABLE);
          const origin = (await requestResult(store.get(ORIGIN_KEY))) as MigrationRecord | undefined;
          if (origin && origin.kind !== "copying" && origin.synced !== true) {
            store.put({ ...origin, synced: true });
          }
          await transactionDone(tx);
        } finally {
          db.close();
        }
      } catch {
        /* a missing or locked database stays unmarked */
      }
    }),
  );
}
