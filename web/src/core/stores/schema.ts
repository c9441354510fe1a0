// The schemas of the browser's local databases, one per kind, and how each
// is opened through Dexie.
import Dexie from "dexie";
import type { DbKind } from "../storage/names";

/** Version 1 tables of each kind, in schema order (Dexie index notation). */
export const KIND_TABLES: Record<DbKind, Record<string, string>> = {
  cells: { cells: "[t+id+f], dirty", meta: "key" },
  docs: { meta: "id", states: "id" },
  files: { files: "hash, pending" },
  outbox: { items: "id, created" },
};

/** Tables the docs kind gained in version 3; a former database never has them. */
export const DOCS_LOG_TABLES = { updates: "[id+seq]", heads: "id" };

export const MIGRATION_TABLE = "migration";
export const ORIGIN_KEY = "origin";

/** How a database came to be, kept in its `migration` table under the key "origin". */
export interface MigrationRecord {
  key: typeof ORIGIN_KEY;
  /** "native": created empty here; "copying": being filled from a former database; "copied": filled from one. */
  kind: "native" | "copying" | "copied";
  /** When the database was created, or when its copy began (ms). */
  at: number;
  from?: string;
  counts?: Record<string, number>;
  known?: string[];
  /** Set once the page has synced while using this database. */
  synced?: boolean;
}

export interface OpenOptions {
  /** The database is being created as the target of a copy from its former name. */
  copying?: boolean;
}

/** Constructs a kind's database; Dexie opens it on first use. */
export function openKindDb(kind: DbKind, name: string, options: OpenOptions = {}): Dexie {
  const db = new Dexie(name);
  db.version(1).stores(KIND_TABLES[kind]);
  db.version(2).stores({ [MIGRATION_TABLE]: "key" });
  // Bodies' updates appended since their last full state, and each body's head.
  if (kind === "docs") db.version(3).stores(DOCS_LOG_TABLES);
  db.on("populate", (tx) => {
    const origin: MigrationRecord = { key: ORIGIN_KEY, kind: options.copying ? "copying" : "native", at: Date.now() };
    void tx.table(MIGRATION_TABLE).add(origin);
  });
  return db;
}
