// Note-body documents in IndexedDB: one meta and one full state per note.
import type Dexie from "dexie";
import type { Table } from "dexie";
import type { DocMeta, DocStore } from "../store";
import { openKindDb } from "./schema";

interface StateRow {
  id: string;
  state: Uint8Array;
}

export class BrowserDocStore implements DocStore {
  readonly db: Dexie;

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

  /** Meta and state together, in one transaction. */
  async put(meta: DocMeta, state: Uint8Array): Promise<void> {
    await this.db.transaction("rw", this.meta, this.states, async () => {
      await this.meta.put(meta);
      await this.states.put({ id: meta.id, state });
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
