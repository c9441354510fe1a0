// Note-body documents in IndexedDB: one meta and one full state per note.
import type Dexie from "dexie";
import * as Y from "yjs";
import type { Table } from "dexie";
import type { DocMeta, DocStore } from "../data/store";
import { openKindDb } from "./schema";

interface StateRow {
  id: string;
  state: Uint8Array;
  /** The page that wrote this state last (absent in rows of older versions). */
  writer?: string;
}

export class BrowserDocStore implements DocStore {
  readonly db: Dexie;
  /** Tells this page's writes from those of other tabs of the same account. */
  private readonly writer = crypto.randomUUID();

  constructor(name = "hollyvane-docs") {
    this.db = openKindDb("docs", name);
  }

  private get meta(): Table<DocMeta, string> {
    return this.db.table("meta");
  }

  private get states(): Table<StateRow, string> {
    return this.db.table("states");
  }

  list(): Promise<DocMeta[]> {
    return this.meta.toArray();
  }

  async getState(id: string): Promise<Uint8Array | undefined> {
    return (await this.states.get(id))?.state;
  }

  /**
   * Meta and state together, in one transaction. Several tabs of one account
   * share this database: a state another tab wrote is merged in rather than
   * overwritten (a tab closed offline leaves its unsynced keystrokes only
   * here), its unsynced flag is kept, and its state is handed back so this
   * page's document takes it in too.
   */
  async put(meta: DocMeta, state: Uint8Array): Promise<Uint8Array | void> {
    return (await this.putMany([{ meta, state }]))[0];
  }

  /** Puts in one transaction: many notes written at once cost one commit, not one each. */
  async putMany(docs: readonly { meta: DocMeta; state: Uint8Array }[]): Promise<(Uint8Array | void)[]> {
    if (docs.length === 0) return [];
    return this.db.transaction("rw", this.meta, this.states, async () => {
      const priors = await this.states.bulkGet(docs.map((d) => d.meta.id));
      const foreign = docs.map((_, i): Uint8Array | undefined => {
        const prior = priors[i];
        return prior && prior.writer !== this.writer && prior.state.length > 0 ? prior.state : undefined;
      });
      const mergedAt = docs.flatMap((_, i) => (foreign[i] ? [i] : []));
      const priorMetas = mergedAt.length > 0 ? await this.meta.bulkGet(mergedAt.map((i) => docs[i]!.meta.id)) : [];
      const metas: DocMeta[] = docs.map((d) => d.meta);
      const rows: StateRow[] = docs.map((d) => ({ id: d.meta.id, state: d.state, writer: this.writer }));
      mergedAt.forEach((i, at) => {
        rows[i]!.state = Y.mergeUpdates([foreign[i]!, docs[i]!.state]);
        if (priorMetas[at]?.dirty === true) metas[i] = { ...metas[i]!, dirty: true };
      });
      await this.meta.bulkPut(metas);
      await this.states.bulkPut(rows);
      return foreign;
    });
  }

  async delete(id: string): Promise<void> {
    await this.db.transaction("rw", this.meta, this.states, async () => {
      await this.meta.delete(id);
      await this.states.delete(id);
    });
  }

  destroy(): Promise<void> {
    return this.db.delete();
  }

  close(): void {
    this.db.close();
  }
}
