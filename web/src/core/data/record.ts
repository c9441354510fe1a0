// Records: the cells of one (type, id) seen as one immutable object.

/** Field name → value. Values come from the replica and the service: check before use. */
export type Fields = { readonly [field: string]: unknown };

/** One record. Never changed once made: every cell change makes a new object. */
export interface EngineRecord {
  readonly id: string;
  readonly type: string;
  readonly fields: Fields;
  /** Field name → stamp of that field's cell. */
  readonly clocks: { readonly [field: string]: string };
}

/** One write of some fields of one record. */
export interface RecordWrite {
  type: string;
  id: string;
  fields: { readonly [field: string]: unknown };
}

/** Fields the engine itself gives meaning to, common to every type. */
export const CREATED_AT = "created_at";
export const DELETED_AT = "deleted_at";
export const PURGED_AT = "purged_at";

/** Live: not in the trash. */
export function isLive(record: EngineRecord): boolean {
  const deleted = record.fields[DELETED_AT];
  return deleted === null || deleted === undefined;
}

export function isPurgedRecord(record: EngineRecord): boolean {
  const purged = record.fields[PURGED_AT];
  return purged !== null && purged !== undefined;
}

/** Whether another device edited the record after it went to the trash. */
export function editedAfterDelete(record: EngineRecord): boolean {
  if (isLive(record)) return false;
  const deletedStamp = record.clocks[DELETED_AT];
  if (deletedStamp === undefined) return false;
  for (const [field, stamp] of Object.entries(record.clocks)) {
    if (field !== DELETED_AT && stamp > deletedStamp) return true;
  }
  return false;
}
