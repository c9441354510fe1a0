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
    return this.db.transaction("rw", this.meta, this.states, async () => {
      const prior = await this.states.get(meta.id);
      let row: StateRow = { id: meta.id, state, writer: this.writer };
      let stored = meta;
      let foreign: Uint8Array | undefined;
      if (prior && prior.writer !== this.writer && prior.state.length > 0) {
        foreign = prior.state;
        row = { ...row, state: Y.mergeUpdates([prior.state, state]) };
        const priorMeta = await this.meta.get(meta.id);
        if (priorMeta?.dirty === true) stored = { ...meta, dirty: true };
      }
      await this.meta.put(stored);
      await this.states.put(row);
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
