// The feedback outbox: what the user wrote is stored on the device first,
// then sent; whatever the service can't take now waits for the next chance
// (start, back online, every five minutes) for up to 30 days.
import type Dexie from "dexie";
import type { Table } from "dexie";
import { v4 as uuidv4 } from "uuid";
import { accountHeader, authOptions } from "../api/request";
import { apiConfig } from "../api/config";
import { deleteBoth, outboxName } from "../storage";
import { openKindDb } from "../stores/schema";

export const FEEDBACK_KEEP_MS = 2_592_000_000;
export const FEEDBACK_RETRY_MS = 300_000;

export interface FeedbackMessage {
  kind: "bug" | "idea" | "other";
  text: string;
  meta: Record<string, string>;
  /** Base64 without a data-URL prefix. */
  screenshot?: string | null;
}

export interface FeedbackItem extends FeedbackMessage {
  id: string;
  account: string | null;
  created: number;
}

export type SubmitResult = { status: "sent" } | { status: "refused"; message: string } | { status: "queued" };

export type PostFeedback = (item: FeedbackItem) => Promise<{ status: number; message: string | null }>;

/** The request: a network failure gives status 0. */
export const postFeedback: PostFeedback = async (item) => {
  const body: Record<string, unknown> = { id: item.id, kind: item.kind, text: item.text, meta: item.meta };
  if (item.screenshot) body.screenshot = { data: item.screenshot };
  const auth = authOptions({ "Content-Type": "application/json", ...accountHeader(item.account) });
  let response: Response;
  try {
    response = await fetch(`${apiConfig.base}/feedback`, {
      method: "POST",
      headers: auth.headers,
      credentials: auth.credentials,
      body: JSON.stringify(body),
    });
  } catch {
    return { status: 0, message: null };
  }
  let message: string | null = null;
  if (!response.ok) {
    try {
      const reply: unknown = await response.json();
      const error = typeof reply === "object" && reply !== null ? (reply as { error?: unknown }).error : undefined;
      if (typeof error === "string") message = error;
    } catch {
      // No readable reply: the status speaks for it.
    }
  }
  return { status: response.status, message };
};

export interface OutboxDeps {
  post: PostFeedback;
  now(): number;
  /** Opens the browser database; null or a throw keeps items in memory. */
  open(name: string): Dexie | null;
}

const defaultDeps: OutboxDeps = {
  post: postFeedback,
  now: () => Date.now(),
  open: (name) => (typeof indexedDB === "undefined" ? null : openKindDb("outbox", name)),
};

const byCreated = (a: FeedbackItem, b: FeedbackItem): number => a.created - b.created;

export class FeedbackOutbox {
  private table: Table<FeedbackItem, string> | null = null;
  private readonly memory = new Map<string, FeedbackItem>();
  private running: Promise<number> | null = null;
  private readonly db: Dexie | null;

  constructor(
    readonly account: string | null,
    private readonly d: OutboxDeps = defaultDeps,
  ) {
    let db: Dexie | null = null;
    try {
      db = d.open(outboxName(account));
      this.table = db ? (db.table("items") as Table<FeedbackItem, string>) : null;
    } catch {
      this.table = null;
    }
    this.db = db;
  }

  close(): void {
    this.db?.close();
  }

  private async put(item: FeedbackItem): Promise<void> {
    if (this.table) {
      try {
        await this.table.put(item);
        return;
      } catch {
        this.table = null;
      }
    }
    this.memory.set(item.id, item);
  }

  private async remove(id: string): Promise<void> {
    this.memory.delete(id);
    if (!this.table) return;
    try {
      await this.table.delete(id);
    } catch {
      // The item stays and is tried again; the service drops repeats by id.
    }
  }

  /** The stored items: the database's by age, then those kept in memory. */
  async items(): Promise<FeedbackItem[]> {
    let stored: FeedbackItem[] = [];
    if (this.table) {
      try {
        stored = await this.table.orderBy("created").toArray();
      } catch {
        this.table = null;
      }
    }
    return [...stored, ...[...this.memory.values()].sort(byCreated)];
  }

  async pendingCount(): Promise<number> {
    return (await this.items()).length;
  }

  private async sendOne(item: FeedbackItem): Promise<SubmitResult> {
    let reply: { status: number; message: string | null };
    try {
      reply = await this.d.post(item);
    } catch {
      reply = { status: 0, message: null };
    }
    if (reply.status >= 200 && reply.status < 300) {
      await this.remove(item.id);
      return { status: "sent" };
    }
    if (reply.status === 400 || reply.status === 413) {
      await this.remove(item.id);
      return { status: "refused", message: reply.message ?? `the server refused it (${reply.status})` };
    }
    return { status: "queued" };
  }

  async submit(message: FeedbackMessage): Promise<SubmitResult> {
    const item: FeedbackItem = { ...message, id: uuidv4(), account: this.account, created: this.d.now() };
    await this.put(item);
    while (this.running) await this.running.catch(() => 0);
    return this.sendOne(item);
  }

  /** Sends what waits, oldest first; stops at the first that can't go now. */
  flush(): Promise<number> {
    if (this.running) return this.running;
    const run = this.flushOnce().finally(() => {
      this.running = null;
    });
    this.running = run;
    return run;
  }

  private async flushOnce(): Promise<number> {
    let sent = 0;
    for (const item of await this.items()) {
      if (this.d.now() - item.created > FEEDBACK_KEEP_MS) {
        await this.remove(item.id);
        continue;
      }
      const result = await this.sendOne(item);
      if (result.status === "queued") break;
      if (result.status === "sent") sent++;
    }
    return sent;
  }
}

let current: FeedbackOutbox | null = null;

/** The page's outbox for an account, replaced when another account asks. */
export function feedbackOutbox(account: string | null, deps?: OutboxDeps): FeedbackOutbox {
  if (current && current.account === account) return current;
  current?.close();
  current = new FeedbackOutbox(account, deps);
  return current;
}

let started: string | null = null;

/** The account whose outbox the ready state started: the dialog's outbox. */
export function signedInFeedbackOutbox(): FeedbackOutbox {
  return feedbackOutbox(started);
}

/** Flushes now, when the browser is back online and every five minutes. */
export function startFeedbackOutbox(account: string | null): () => void {
  started = account;
  const flush = (): void => {
    feedbackOutbox(account)
      .flush()
      .catch(() => undefined);
  };
  flush();
  const timer = setInterval(flush, FEEDBACK_RETRY_MS);
  if (typeof window !== "undefined") window.addEventListener("online", flush);
  return () => {
    clearInterval(timer);
    if (typeof window !== "undefined") window.removeEventListener("online", flush);
  };
}

/** Drops the account's outbox and its database, with errors ignored. */
export async function forgetFeedbackOutbox(account: string | null): Promise<void> {
  if (current && current.account === account) {
    current.close();
    current = null;
  }
  try {
    await deleteBoth(outboxName(account));
  } catch {
    // Nothing to keep: a database left behind holds only unsent feedback.
  }
}
