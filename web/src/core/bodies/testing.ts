// Test support for note bodies: a document store in memory and a small
// service that merges bodies the way the real one does.
import * as Y from "yjs";
import { HttpError } from "../api/errors";
import type { DocMeta, DocStore } from "../data/store";
import { BODY_TEXT, type DocTransport, type SyncReply, type SyncRequest } from "./docSync";

/** A document store in memory. Set `fail` to make writes reject. */
export class MemoryDocStore implements DocStore {
  readonly metas = new Map<string, DocMeta>();
  readonly states = new Map<string, Uint8Array>();
  readonly calls: string[] = [];
  fail: Error | null = null;

  async list(): Promise<DocMeta[]> {
    return [...this.metas.values()].map((m) => ({ ...m }));
  }

  async getState(id: string): Promise<Uint8Array | undefined> {
    this.calls.push(`getState:${id}`);
    return this.states.get(id);
  }

  async put(meta: DocMeta, state: Uint8Array): Promise<void> {
    this.calls.push(`put:${meta.id}`);
    if (this.fail) throw this.fail;
    this.metas.set(meta.id, { ...meta });
    this.states.set(meta.id, state);
  }

  async delete(id: string): Promise<void> {
    this.calls.push(`delete:${id}`);
    this.metas.delete(id);
    this.states.delete(id);
  }

  /** The stored body text, read from the stored state. */
  storedText(id: string): string | undefined {
    const state = this.states.get(id);
    if (!state) return undefined;
    const doc = new Y.Doc();
    Y.applyUpdate(doc, state);
    return doc.getText(BODY_TEXT).toString();
  }
}

interface Deferred {
  promise: Promise<void>;
  resolve: () => void;
}

function deferred(): Deferred {
  let resolve!: () => void;
  const promise = new Promise<void>((ok) => (resolve = ok));
  return { promise, resolve };
}

/** A note-body service in memory: one document and revision per note. */
export class FakeBodyService {
  readonly docs = new Map<string, { doc: Y.Doc; rev: number }>();
  /** Every exchange: the note id and the bytes of its update. */
  readonly requests: { id: string; updateBytes: number }[] = [];
  /** Ids answered 410 (deleted for good). */
  readonly gone = new Set<string>();
  /** Exchanges in flight. */
  inFlight = 0;
  maxInFlight = 0;
  /** When set, every exchange waits for `release()` after it reached the service. */
  private gate: Deferred | null = null;
  /** Fails the next exchanges with these errors. */
  readonly failures: Error[] = [];
  /** Called when an exchange arrives (before it is handled). */
  onRequest: ((id: string) => void) | null = null;

  readonly transport: DocTransport = {
    syncDoc: (id, request) => this.exchange(id, request),
  };

  /** Holds replies until `release`. */
  hold(): void {
    this.gate ??= deferred();
  }

  release(): void {
    const gate = this.gate;
    this.gate = null;
    gate?.resolve();
  }

  text(id: string): string {
    return this.docs.get(id)?.doc.getText(BODY_TEXT).toString() ?? "";
  }

  rev(id: string): number {
    return this.docs.get(id)?.rev ?? 0;
  }

  /** An edit made on the service's copy, as another device's would arrive. */
  edit(id: string, change: (text: Y.Text) => void): number {
    const entry = this.docOf(id);
    if (changes(entry.doc, (doc) => change(doc.getText(BODY_TEXT)))) entry.rev++;
    return entry.rev;
  }

  private docOf(id: string): { doc: Y.Doc; rev: number } {
    let entry = this.docs.get(id);
    if (!entry) {
      entry = { doc: new Y.Doc(), rev: 0 };
      this.docs.set(id, entry);
    }
    return entry;
  }

  private async exchange(id: string, { sv, update }: SyncRequest): Promise<SyncReply> {
    this.onRequest?.(id);
    this.requests.push({ id, updateBytes: update.length });
    this.inFlight++;
    this.maxInFlight = Math.max(this.maxInFlight, this.inFlight);
    try {
      await Promise.resolve();
      const failure = this.failures.shift();
      if (failure) throw failure;
      if (this.gone.has(id)) throw new HttpError(410, "Gone", { error: "gone" });
      const entry = this.docOf(id);
      if (update.length > 0 && changes(entry.doc, (doc) => Y.applyUpdate(doc, update))) entry.rev++;
      const reply = { update: Y.encodeStateAsUpdate(entry.doc, sv), sv: Y.encodeStateVector(entry.doc), rev: entry.rev };
      if (this.gate) await this.gate.promise;
      return reply;
    } finally {
      this.inFlight--;
    }
  }
}

/** Whether `run` changed the document. Deletions leave the state vector as it was, so the update event tells. */
function changes(doc: Y.Doc, run: (doc: Y.Doc) => void): boolean {
  let changed = false;
  const listen = (): void => {
    changed = true;
  };
  doc.on("update", listen);
  try {
    run(doc);
  } finally {
    doc.off("update", listen);
  }
  return changed;
}
