import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";

export interface AllowlistEntry {
  email: string;
  note: string;
  added_at: number;
  signed_up_user_id: string | null;
}

export interface WaitlistEntry {
  email: string;
  reason: string;
  added_at: number;
  user_id: string | null;
  invited: boolean;
}

export const MAX_NOTE = 200;

/** Who may sign up (the allowlist) and who asked to hear when there is room (the waitlist). */
export class Invites {
  private readonly s;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    const signedUp = "(SELECT a.id FROM accounts a WHERE a.email = l.email COLLATE NOCASE AND a.deleted_at IS NULL)";
    this.s = {
      allowlist: db.prepare<[], AllowlistEntry>(
        `SELECT l.email, l.note, l.added_at, ${signedUp} AS signed_up_user_id FROM allowlist l ORDER BY l.added_at DESC, l.email`,
      ),
      allowed: db.prepare<[string], { note: string }>("SELECT note FROM allowlist WHERE email = ?"),
      allow: db.prepare(
        `INSERT INTO allowlist (email, note, added_at) VALUES (?, ?, ?)
         ON CONFLICT(email) DO UPDATE SET note = excluded.note`,
      ),
      disallow: db.prepare("DELETE FROM allowlist WHERE email = ?"),
      waitlist: db.prepare<[], Omit<WaitlistEntry, "invited"> & { invited: number }>(
        `SELECT l.email, l.reason, l.added_at, ${signedUp} AS user_id, l.invited FROM waitlist l ORDER BY l.added_at DESC, l.email`,
      ),
      wait: db.prepare(
        `INSERT INTO waitlist (email, reason, added_at) VALUES (?, ?, ?)
         ON CONFLICT(email) DO UPDATE SET reason = excluded.reason`,
      ),
      invited: db.prepare("UPDATE waitlist SET invited = 1 WHERE email = ?"),
      unwait: db.prepare("DELETE FROM waitlist WHERE email = ?"),
    };
  }

  allowlist(): AllowlistEntry[] {
    return this.s.allowlist.all();
  }

  /**
   * Lists the address, or changes its note. Returns whether it was new. An address on the
   * waitlist counts as invited from now on.
   */
  allow(email: string, note: string): boolean {
    const known = this.s.allowed.get(email) !== undefined;
    this.s.allow.run(email, note, this.now());
    this.s.invited.run(email);
    return !known;
  }

  disallow(email: string): boolean {
    return this.s.disallow.run(email).changes > 0;
  }

  waitlist(): WaitlistEntry[] {
    return this.s.waitlist.all().map((w) => ({ ...w, invited: w.invited === 1 }));
  }

  wait(email: string, reason: string): void {
    this.s.wait.run(email, reason, this.now());
  }

  unwait(email: string): boolean {
    return this.s.unwait.run(email).changes > 0;
  }
}
