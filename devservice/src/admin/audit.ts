import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";

export interface AuditEntry {
  id: number;
  at: number;
  /** A user id, "system", or null. */
  actor: string | null;
  action: string;
  target: string | null;
  detail: string | null;
}

export const SYSTEM = "system";
export const MAX_AUDIT_PAGE = 200;

/** The log of administrative and account events, newest first, paged by entry id. */
export class AuditLog {
  private readonly s;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    this.s = {
      insert: db.prepare("INSERT INTO audit_log (at, actor, action, target, detail) VALUES (?, ?, ?, ?, ?)"),
      first: db.prepare<[number], AuditEntry>("SELECT * FROM audit_log ORDER BY id DESC LIMIT ?"),
      before: db.prepare<[number, number], AuditEntry>("SELECT * FROM audit_log WHERE id < ? ORDER BY id DESC LIMIT ?"),
    };
  }

  write(actor: string | null, action: string, target: string | null = null, detail: string | null = null): number {
    return Number(this.s.insert.run(this.now(), actor, action, target, detail).lastInsertRowid);
  }

  /** The newest `limit` entries older than the entry `before` (all when null). */
  page(before: number | null, limit: number): AuditEntry[] {
    return before === null ? this.s.first.all(limit) : this.s.before.all(before, limit);
  }
}
