import { randomUUID } from "node:crypto";
import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";

export interface Account {
  id: string;
  email: string;
  role: "owner" | "member";
  created_at: number;
  deleted_at: number | null;
  /** Set while the owner has disabled the account: its calls are refused. */
  disabled_at: number | null;
  epoch: string;
  seq: number;
  bytes: number;
  quota_bytes: number | null;
}

export function newEpoch(): string {
  return randomUUID();
}

export class Accounts {
  private readonly byIdStmt;
  private readonly byEmailStmt;
  private readonly insertStmt;
  private readonly deleteStmt;
  private readonly epochStmt;
  private readonly quotaStmt;
  private readonly firstStmt;
  private readonly disableStmt;
  private readonly listStmt;
  private readonly created: ((account: Account) => void)[] = [];

  constructor(
    db: Db,
    private readonly now: Clock,
    /** Storage limit of new accounts in bytes; null = none. */
    private readonly defaultQuota: number | null = null,
  ) {
    this.byIdStmt = db.prepare<[string], Account>("SELECT * FROM accounts WHERE id = ?");
    this.byEmailStmt = db.prepare<[string], Account>("SELECT * FROM accounts WHERE email = ?");
    this.insertStmt = db.prepare(
      "INSERT INTO accounts (id, email, role, created_at, epoch, quota_bytes) VALUES (?, ?, ?, ?, ?, ?)",
    );
    this.deleteStmt = db.prepare("UPDATE accounts SET deleted_at = ? WHERE id = ?");
    this.epochStmt = db.prepare("UPDATE accounts SET epoch = ? WHERE id = ?");
    this.quotaStmt = db.prepare("UPDATE accounts SET quota_bytes = ? WHERE id = ?");
    this.firstStmt = db.prepare<[], Account>("SELECT * FROM accounts ORDER BY created_at LIMIT 1");
    this.disableStmt = db.prepare("UPDATE accounts SET disabled_at = ? WHERE id = ?");
    this.listStmt = db.prepare<[], Account>("SELECT * FROM accounts ORDER BY created_at, id");
  }

  byId(id: string): Account | null {
    return this.byIdStmt.get(id) ?? null;
  }

  byEmail(email: string): Account | null {
    return this.byEmailStmt.get(email) ?? null;
  }

  /** The account with this e-mail, made when missing. The very first account is the owner. */
  ensure(email: string): Account {
    const found = this.byEmail(email);
    if (found) return found;
    const role = this.firstStmt.get() ? "member" : "owner";
    const id = randomUUID();
    this.insertStmt.run(id, email, role, this.now(), newEpoch(), this.defaultQuota);
    const account = this.byId(id)!;
    for (const listener of this.created) listener(account);
    return account;
  }

  /** Tells the listener of every account made from now on (the audit log's sign-ups). */
  onCreate(listener: (account: Account) => void): void {
    this.created.push(listener);
  }

  /** Every account, deleted ones included, oldest first. */
  all(): Account[] {
    return this.listStmt.all();
  }

  setDisabled(id: string, disabled: boolean): void {
    this.disableStmt.run(disabled ? this.now() : null, id);
  }

  markDeleted(id: string): void {
    this.deleteStmt.run(this.now(), id);
  }

  setEpoch(id: string, epoch: string): void {
    this.epochStmt.run(epoch, id);
  }

  setQuota(id: string, bytes: number | null): void {
    this.quotaStmt.run(bytes, id);
  }
}

/** A plain address check: something@something.tld, no spaces, bounded. */
export function isEmail(text: string): boolean {
  return text.length <= 254 && /^[^\s@]+@[^\s@]+$/.test(text);
}
