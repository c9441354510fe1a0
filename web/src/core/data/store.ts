// The page's view of a local replica. A browser keeps it in IndexedDB, the
// desktop behind the shell's commands; both implement these interfaces.
import type { Cell, CellClock } from "./cell";

/** Cells and replica metadata. */
export interface CellStore {
  /** Every stored cell. */
  allCells(): Promise<Cell[]>;
  /**
   * Upserts each cell by (t, id, f). `givenUp` lists stamps this device took
   * back after the service refused them: a stored cell carrying one of them
   * is replaced even by a cell with a smaller stamp.
   */
  putCells(cells: readonly Cell[], givenUp?: readonly CellClock[]): Promise<void>;
  /** Clears the dirty flag of each cell whose stored stamp is still the given one. */
  markClean(pushed: readonly CellClock[]): Promise<void>;
  /** Sets the dirty flag of every cell. */
  markAllDirty(): Promise<void>;
  /** The stored JSON value, or undefined when the key was never set. */
  getMeta(key: string): Promise<unknown>;
  setMeta(key: string, value: unknown): Promise<void>;
}

/** What the replica knows of one note's body document. */
export interface DocMeta {
  id: string;
  text: string;
  rev: number;
  /** The service's state vector, or null. */
  serverSv: Uint8Array | null;
  dirty: boolean;
  /**
   * The stored text misses edits stored since it was written (a page closed
   * before folding them in): the document, not `text`, is the body's text.
   */
  textBehind?: boolean;
}

/** What a body's meta says of its sync, stored with every append. */
export type DocSyncFields = Pick<DocMeta, "rev" | "serverSv" | "dirty">;

/** Note-body documents: meta and full state (a Yjs update) per note. */
export interface DocStore {
  list(): Promise<DocMeta[]>;
  getState(id: string): Promise<Uint8Array | undefined>;
  /**
   * Stores meta and state together. When another page of the same replica
   * wrote this document since, the stored state becomes the union of both and
   * the other page's state is returned, for the caller to take in: its edits
   * may exist nowhere else.
   */
  put(meta: DocMeta, state: Uint8Array): Promise<Uint8Array | void>;
  /** Several puts in one write, each as `put` would do it; what each returns, in order. */
  putMany?(docs: readonly { meta: DocMeta; state: Uint8Array }[]): Promise<(Uint8Array | void)[]>;
  /**
   * Adds an update (or none) to the stored document, with the sync fields,
   * without reading or writing the stored state or text: a keystroke's save
   * costs its own bytes. `getState` returns the state and the appended
   * updates together; the next `put` folds them into one state and writes the
   * text. Another page's writes are handed back as `put` does.
   */
  append?(id: string, update: Uint8Array | null, fields: DocSyncFields): Promise<Uint8Array | void>;
  delete(id: string): Promise<void>;
}

/** One stored attachment. */
export interface FileInfo {
  /** SHA-256 of the content, 64 lower-case hexadecimal digits. */
  hash: string;
  size: number;
  /** Held here, not yet uploaded. */
  pending: boolean;
}

/** Attachment bytes by content hash. */
export interface AttachmentStore {
  put(hash: string, blob: Blob, pending: boolean): Promise<void>;
  get(hash: string): Promise<Blob | undefined>;
  read(hash: string, offset: number, length: number): Promise<Uint8Array | undefined>;
  stat(hash: string): Promise<FileInfo | undefined>;
  has(hash: string): Promise<boolean>;
  setPending(hash: string, pending: boolean): Promise<void>;
  delete(hash: string): Promise<void>;
  listPending(): Promise<FileInfo[]>;
  list(): Promise<FileInfo[]>;
}

/** Meta keys of the replica. */
export const META = {
  cursor: "cursor",
  epoch: "epoch",
  accountId: "account_id",
  restorePending: "restore_pending",
  clock: "clock",
  offset: "offset",
  clockDevice: "clock_device",
} as const;
