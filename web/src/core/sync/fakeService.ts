// A small in-memory service for the sync client's unit tests: one account,
// an epoch, a feed with last-writer-wins per cell, and scripted replies.
import { HttpError } from "../api/errors";
import type { SyncTransport } from "../data/engine";
import type { Change } from "./replies";

interface Stored extends Change {
  seq: number;
}

export type Script = (call: "push" | "pull", args: { changes?: readonly Change[]; epoch?: string | null; since?: number; limit?: number }) => unknown;

export class FakeService {
  account: string | null = "acc-1";
  epoch = "e1";
  now = 1_733_000_000_000;
  pageSize = 1000;
  readonly cells = new Map<string, Stored>();
  seq = 0;
  /** Every call, as "push:<n>" or "pull:<since>". */
  readonly calls: string[] = [];
  /** Replies to use before the normal ones: a value is the reply, an Error is thrown. */
  readonly script: Script[] = [];
  /** Called with every push before it is handled; may return rejections. */
  reject: ((c: Change) => string | null) | null = null;

  readonly transport: SyncTransport = {
    push: async (changes, epoch) => {
      this.calls.push(`push:${changes.length}`);
      const scripted = this.scripted("push", { changes, epoch });
      if (scripted !== undefined) return scripted;
      if (epoch !== null && epoch !== this.epoch) {
        throw new HttpError(409, "Conflict", { error: "epoch_mismatch", account: this.account, epoch: this.epoch });
      }
      const rejected = [];
      for (const c of changes) {
        const reason = this.reject?.(c) ?? null;
        if (reason) rejected.push({ t: c.t, id: c.id, f: c.f, h: c.h, reason });
        else this.write(c);
      }
      return { account: this.account, epoch: this.epoch, rejected, server_now: this.now };
    },
    pull: async (since, limit) => {
      this.calls.push(`pull:${since}`);
      const scripted = this.scripted("pull", { since, limit });
      if (scripted !== undefined) return scripted;
      const page = [...this.cells.values()].filter((c) => c.seq > since).sort((a, b) => a.seq - b.seq);
      const taken = page.slice(0, limit ?? this.pageSize);
      return {
        account: this.account,
        epoch: this.epoch,
        changes: taken.map(({ t, id, f, v, h }) => ({ t, id, f, v, h })),
        cursor: taken.length ? taken[taken.length - 1]!.seq : since,
        more: page.length > taken.length,
        server_now: this.now,
      };
    },
  };

  /** Stores a cell as if another device had pushed it. */
  write(c: Change): void {
    const key = JSON.stringify([c.t, c.id, c.f]);
    const old = this.cells.get(key);
    if (old && old.h >= c.h) return;
    this.cells.set(key, { ...c, seq: ++this.seq });
  }

  get(t: string, id: string, f: string): Stored | undefined {
    return this.cells.get(JSON.stringify([t, id, f]));
  }

  private scripted(call: "push" | "pull", args: Parameters<Script>[1]): unknown {
    const next = this.script.shift();
    if (!next) return undefined;
    const reply = next(call, args);
    if (reply instanceof Error) throw reply;
    return reply;
  }
}

/** A scripted reply that passes the call on to the normal handling. */
export const passThrough: Script = () => undefined;
