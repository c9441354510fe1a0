import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";

export interface Job {
  account_id: string;
  kind: string;
  fail_count: number;
  last_ok_at: number | null;
  due_at: number | null;
  last_error: string | null;
}

/**
 * Background jobs per account (exports, backups, calendar sync, uploads). The stand-in
 * runs none: tests put them in place, and a retry succeeds at once.
 */
export class Jobs {
  private readonly s;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    this.s = {
      put: db.prepare(
        `INSERT INTO jobs (account_id, kind, fail_count, last_ok_at, due_at, last_error) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(account_id, kind) DO UPDATE SET fail_count = excluded.fail_count, last_ok_at = excluded.last_ok_at,
           due_at = excluded.due_at, last_error = excluded.last_error`,
      ),
      ofAccount: db.prepare<[string], Job>("SELECT * FROM jobs WHERE account_id = ? ORDER BY kind"),
      failing: db.prepare<[], Job>("SELECT * FROM jobs WHERE fail_count > 0 ORDER BY fail_count DESC, account_id, kind"),
      one: db.prepare<[string, string], Job>("SELECT * FROM jobs WHERE account_id = ? AND kind = ?"),
      ok: db.prepare("UPDATE jobs SET fail_count = 0, last_ok_at = ?, last_error = NULL, due_at = NULL WHERE account_id = ? AND kind = ?"),
      forget: db.prepare("DELETE FROM jobs WHERE account_id = ?"),
    };
  }

  put(job: Job): void {
    this.s.put.run(job.account_id, job.kind, job.fail_count, job.last_ok_at, job.due_at, job.last_error);
  }

  ofAccount(accountId: string): Job[] {
    return this.s.ofAccount.all(accountId);
  }

  failing(): Job[] {
    return this.s.failing.all();
  }

  /** The account's job with the most failures, or null when none fails. */
  worst(accountId: string): Job | null {
    return this.ofAccount(accountId).reduce<Job | null>((w, j) => (j.fail_count > 0 && (!w || j.fail_count > w.fail_count) ? j : w), null);
  }

  /** Runs the job again now; false when there is no such job. */
  retry(accountId: string, kind: string): boolean {
    if (!this.s.one.get(accountId, kind)) return false;
    this.s.ok.run(this.now(), accountId, kind);
    return true;
  }

  forget(accountId: string): void {
    this.s.forget.run(accountId);
  }
}
