// Removing a past import: everything that carries its batch id, and the
// import record itself, goes to the Trash with one stamp; undo takes it all
// back out.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { IMPORT_TYPE, IMPORTED_TYPES } from "./existing";
import { nextTurn, setDeleted, type MadeRecord } from "./writer";

export interface Removal {
  records: MadeRecord[];
  undo(): Promise<void>;
}

/** The live records an import made, the import record last. */
export function recordsOfImport(engine: RecordEngine, batch: string): MadeRecord[] {
  const out: MadeRecord[] = [];
  for (const type of IMPORTED_TYPES) {
    for (const record of engine.all(type)) {
      if (record.fields.import_batch === batch && isLive(record)) out.push({ type, id: record.id });
    }
  }
  const own = engine.get(IMPORT_TYPE, batch);
  if (own && isLive(own)) out.push({ type: IMPORT_TYPE, id: batch });
  return out;
}

export async function removeImport(engine: RecordEngine, batch: string, pause = nextTurn): Promise<Removal> {
  const records = recordsOfImport(engine, batch);
  await setDeleted(engine, records, engine.now(), pause);
  return { records, undo: () => setDeleted(engine, records, null, pause) };
}
