// Note-body documents in IndexedDB: per note a meta (with the text), a full
// state, the updates appended since that state, and a small head. A save
// while typing appends its update and rewrites the head only; a full put
// folds the appended updates into the state and writes the text.
import type Dexie from "dexie";
import * as Y from "yjs";
import type { Table } from "dexie";
import type { DocMeta, DocStore, DocSyncFields } from "../data/store";
import { openKindDb } from "./schema";

interface StateRow {
  id: string;
  state: Uint8Array;
  /** The page that wrote this state last (absent in rows of older versions). */
  writer?: string;
}

interface UpdateRow {
  id: string;
  /** Rises with each append to the note, from the head's `seq`. */
  seq: number;
  update: Uint8Array;
  writer: string;
}

/**
 * Written with every save, full or appended: a note without one (stored by
 * an older version) is its meta and state alone.
 */
interface HeadRow extends DocSyncFields {
  id: string;
  /** The last appended update's `seq` (0 when none was). */
  seq: number;
  /** The page that wrote this note last. */
  writer: string;
  /** Updates were appended since the meta's text was written. */
  textBehind: boolean;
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

  private get updates(): Table<UpdateRow, [string, number]> {
    return this.db.table("updates");
  }

  private get heads(): Table<HeadRow, string> {
    return this.db.table("heads");
  }

  /** One note's appended updates, in the order they were appended. */
  private logOf(id: string) {
    return this.updates.where("[id+seq]").between([id, -Infinity], [id, Infinity], true, true);
  }

  /** Metas with their heads' sync fields, which are newer. */
  async list(): Promise<DocMeta[]> {
    return this.db.transaction("r", this.meta, this.heads, async () => {
      const [metas, heads] = await Promise.all([this.meta.toArray(), this.heads.toArray()]);
      const byId = new Map(heads.map((h) => [h.id, h]));
      const out = metas.map((meta) => {
        const head = byId.get(meta.id);
        byId.delete(meta.id);
        return head ? withHead(meta, head) : meta;
      });
      // Appended to before any full put: the text is only in the document.
      for (const head of byId.values()) out.push(withHead({ id: head.id, text: "", rev: 0, serverSv: null, dirty: false }, head));
      return out;
    });
  }

  /** The stored state with the updates appended since, as one update. */
  async getState(id: string): Promise<Uint8Array | undefined> {
    return this.db.transaction("r", this.states, this.updates, () => this.storedState(id));
  }

  private async storedState(id: string): Promise<Uint8Array | undefined> {
    const [row, log] = await Promise.all([this.states.get(id), this.logOf(id).toArray()]);
    if (log.length === 0) return row?.state;
    const parts = log.map((u) => u.update);
    if (row && row.state.length > 0) parts.unshift(row.state);
    return parts.length === 1 ? parts[0] : Y.mergeUpdates(parts);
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
    return this.db.transaction("rw", [this.meta, this.states, this.updates, this.heads], async () => {
      const ids = docs.map((d) => d.meta.id);
      const heads = await this.heads.bulkGet(ids);
      // A note without a head has its state row read to tell its writer: all of them with one request, not one each.
      const headless = ids.filter((_, i) => !heads[i]);
      const priors = new Map<string, StateRow | undefined>();
      (await this.states.bulkGet(headless)).forEach((row, i) => priors.set(headless[i]!, row));
      const out: (Uint8Array | undefined)[] = [];
      const metas: DocMeta[] = [];
      const rows: StateRow[] = [];
      const nextHeads: HeadRow[] = [];
      for (const [i, { meta, state }] of docs.entries()) {
        // Awaited only when there is something to read: a run of awaits without a request loses the transaction.
        const { foreign, dirty } = this.nothingForeign(meta.id, heads[i], priors) ?? (await this.foreignOf(meta.id, heads[i]));
        const merged = foreign && dirty ? { ...meta, dirty: true } : meta;
        out.push(foreign);
        metas.push(merged);
        rows.push({ id: meta.id, state: foreign ? Y.mergeUpdates([foreign, state]) : state, writer: this.writer });
        nextHeads.push({ ...syncFields(merged), id: meta.id, seq: heads[i]?.seq ?? 0, writer: this.writer, textBehind: false });
        if (heads[i] && heads[i].seq > 0) await this.logOf(meta.id).delete();
      }
      await this.meta.bulkPut(metas);
      await this.states.bulkPut(rows);
      await this.heads.bulkPut(nextHeads);
      return out;
    });
  }

  async append(id: string, update: Uint8Array | null, fields: DocSyncFields): Promise<Uint8Array | void> {
    return this.db.transaction("rw", [this.meta, this.states, this.updates, this.heads], async () => {
      const head = await this.heads.get(id);
      const { foreign, dirty } = await this.foreignOf(id, head);
      let seq = head?.seq ?? 0;
      const appended = update !== null && update.length > 0;
      if (appended) await this.updates.add({ id, seq: ++seq, update, writer: this.writer });
      await this.heads.put({
        id,
        seq,
        writer: this.writer,
        textBehind: appended || head?.textBehind === true,
        rev: fields.rev,
        serverSv: fields.serverSv,
        dirty: fields.dirty || (foreign !== undefined && dirty),
      });
      return foreign;
    });
  }

  /**
   * What another page stored of this note since this page last wrote it, and
   * whether that was unsynced. Read only when another page wrote last.
   */
  private async foreignOf(id: string, head: HeadRow | undefined): Promise<{ foreign: Uint8Array | undefined; dirty: boolean }> {
    if (head) {
      if (head.writer === this.writer) return { foreign: undefined, dirty: false };
      const stored = await this.storedState(id);
      return { foreign: stored && stored.length > 0 ? stored : undefined, dirty: head.dirty };
    }
    // Stored by an older version, or not at all: its state row tells the writer.
    const prior = await this.states.get(id);
    if (!prior || prior.writer === this.writer || prior.state.length === 0) return { foreign: undefined, dirty: false };
    return { foreign: prior.state, dirty: (await this.meta.get(id))?.dirty === true };
  }

  /**
   * What `foreignOf` would answer without a read, when that is nothing:
   * this page wrote the note last, or its state row, read ahead in the same
   * transaction (`priors`), is absent, empty or this page's. Null otherwise.
   */
  private nothingForeign(
    id: string,
    head: HeadRow | undefined,
    priors: ReadonlyMap<string, StateRow | undefined>,
  ): { foreign: undefined; dirty: false } | null {
    if (head) return head.writer === this.writer ? { foreign: undefined, dirty: false } : null;
    if (!priors.has(id)) return null;
    const prior = priors.get(id);
    return !prior || prior.writer === this.writer || prior.state.length === 0 ? { foreign: undefined, dirty: false } : null;
  }

  async delete(id: string): Promise<void> {
    await this.db.transaction("rw", [this.meta, this.states, this.updates, this.heads], async () => {
      await this.meta.delete(id);
      await this.states.delete(id);
      await this.heads.delete(id);
      await this.logOf(id).delete();
    });
  }

  destroy(): Promise<void> {
    return this.db.delete();
  }

  close(): void {
    this.db.close();
  }
}

function syncFields(meta: DocSyncFields): DocSyncFields {
  return { rev: meta.rev, serverSv: meta.serverSv, dirty: meta.dirty };
}

function withHead(meta: DocMeta, head: HeadRow): DocMeta {
  const out: DocMeta = { ...meta, ...syncFields(head) };
  if (head.textBehind) out.textBehind = true;
  return out;
}
