import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";
import { hashSecret } from "./tokens.js";

/** What a secret is for; a secret of one kind never works as another. */
export type SecretKind = "pair_code" | "handoff";

/**
 * Secrets handed out once and good for one use before they expire: pairing codes and
 * sign-in hand-overs. Only digests are stored; the first redemption spends a secret.
 */
export class OneTimeSecrets {
  private readonly insertStmt;
  private readonly findStmt;
  private readonly spendStmt;

  constructor(
    db: Db,
    private readonly kind: SecretKind,
    private readonly now: Clock,
  ) {
    this.insertStmt = db.prepare(
      `INSERT INTO one_time_secrets (kind, secret_hash, account_id, created_at, expires_at)
       VALUES (?, ?, ?, ?, ?)`,
    );
    this.findStmt = db.prepare<[string, string], { account_id: string; expires_at: number; used_at: number | null }>(
      "SELECT account_id, expires_at, used_at FROM one_time_secrets WHERE kind = ? AND secret_hash = ?",
    );
    this.spendStmt = db.prepare(
      "UPDATE one_time_secrets SET used_at = ? WHERE kind = ? AND secret_hash = ? AND used_at IS NULL",
    );
  }

  /** Keeps `secret` for `accountId`, redeemable until `lifetimeMs` from now. */
  add(secret: string, accountId: string, lifetimeMs: number): void {
    const t = this.now();
    this.insertStmt.run(this.kind, hashSecret(secret), accountId, t, t + lifetimeMs);
  }

  /** The account of a live, unused secret, which is spent by this call; else null. */
  redeem(secret: string): string | null {
    const hash = hashSecret(secret);
    const row = this.findStmt.get(this.kind, hash);
    const t = this.now();
    if (!row || row.used_at !== null || row.expires_at <= t) return null;
    return this.spendStmt.run(t, this.kind, hash).changes > 0 ? row.account_id : null;
  }
}
