// Cells: the unit of storage and sync. One cell is one field of one record,
// with the stamp of its last write and whether the service still lacks it.

/** One field of one record as the replica holds it. */
export interface Cell {
  /** Record type. */
  t: string;
  /** Record id. */
  id: string;
  /** Field name. */
  f: string;
  /** The field's JSON value; null clears the field. */
  v: unknown;
  /** Clock stamp of the write. */
  h: string;
  /** 1 while the service has not confirmed this write. */
  dirty: 0 | 1;
}

/** The key and stamp of a pushed cell, used to mark it clean. */
export interface CellClock {
  t: string;
  id: string;
  f: string;
  h: string;
}

/**
 * The in-memory key of a cell. Length prefixes make it unambiguous whatever
 * characters a type or id holds.
 */
export function cellKey(t: string, id: string, f: string): string {
  return `${t.length}:${t}${id.length}:${id}${f}`;
}

/** The key of a record (type and id), built the same way. */
export function recordKey(t: string, id: string): string {
  return `${t.length}:${t}${id.length}:${id}`;
}
