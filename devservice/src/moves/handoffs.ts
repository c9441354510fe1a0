import type { Db } from "../db/database.js";
import { hashSecret, newSecret } from "../auth/tokens.js";
import type { Clock } from "../util/time.js";

const LIFETIME_MS = 120_000;

/** One-time sign-in hand-overs to the service's new address. Only digests are stored. */
export class Handoffs {
  private readonly insertStmt;
  private readonly findStmt;
  private readonly spendStmt;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    this.insertStmt = db.prepare(
      "INSERT INTO handoffs (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
    );
    this.findStmt = db.prepare<[string], { account_id: string; expires_at: number; used_at: number | null }>(
      "SELECT account_id, expires_at, used_at FROM handoffs WHERE token_hash = ?",
    );
    this.spendStmt = db.prepare(
      "UPDATE handoffs SET used_at = ? WHERE token_hash = ? AND used_at IS NULL",
    );
  }

  issue(accountId: string): string {
    const token = newSecret("hvh_");
    this.insertStmt.run(hashSecret(token), accountId, this.now() + LIFETIME_MS);
    return token;
  }

  /** The account of a live, unused hand-over, which is spent by this call; else null. */
  redeem(token: string): string | null {
    const hash = hashSecret(token);
    const row = this.findStmt.get(hash);
    if (!row || row.used_at !== null || row.expires_at <= this.now()) return null;
    return this.spendStmt.run(this.now(), hash).changes > 0 ? row.account_id : null;
  }
}
