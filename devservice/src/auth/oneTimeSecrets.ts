import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";
import { hashSecret } from "./tokens.js";

/** What a secret is for; a secret of one kind never works as another. */
export type SecretKind = "pair_code" | "handoff";

/** What a try at a secret found by its lookup part came to. */
export type Tried = { account: string } | "unknown" | "wrong";

/**
 * Secrets handed out once and good for one use before they expire: pairing codes and
 * sign-in hand-overs. Only digests are stored; the first redemption spends a secret.
 * A secret added with a lookup part (its first characters) can be tried by it: wrong tries
 * at it are counted, and it is void once they reach the limit given.
 */
export class OneTimeSecrets {
  private readonly insertStmt;
  private readonly findStmt;
  private readonly spendStmt;
  private readonly liveByLookupStmt;
  private readonly failStmt;

  constructor(
    db: Db,
    private readonly kind: SecretKind,
    private readonly now: Clock,
  ) {
    this.insertStmt = db.prepare(
      `INSERT INTO one_time_secrets (kind, secret_hash, account_id, created_at, expires_at, lookup_hash)
       VALUES (?, ?, ?, ?, ?, ?)`,
    );
    this.findStmt = db.prepare<[string, string], { account_id: string; expires_at: number; used_at: number | null }>(
      "SELECT account_id, expires_at, used_at FROM one_time_secrets WHERE kind = ? AND secret_hash = ?",
    );
    this.spendStmt = db.prepare(
      "UPDATE one_time_secrets SET used_at = ? WHERE kind = ? AND secret_hash = ? AND used_at IS NULL",
    );
    this.liveByLookupStmt = db.prepare<[string, string, number], { secret_hash: string; account_id: string; failures: number }>(
      `SELECT secret_hash, account_id, failures FROM one_time_secrets
       WHERE kind = ? AND lookup_hash = ? AND used_at IS NULL AND expires_at > ?`,
    );
    this.failStmt = db.prepare(
      `UPDATE one_time_secrets SET failures = failures + 1,
         used_at = CASE WHEN failures + 1 >= ? THEN ? ELSE used_at END
       WHERE kind = ? AND secret_hash = ?`,
    );
  }

  /**
   * Keeps `secret` for `accountId`, redeemable until `lifetimeMs` from now; with `lookup`,
   * findable by that part of it (see `tryAt`).
   */
  add(secret: string, accountId: string, lifetimeMs: number, lookup?: string): void {
    const t = this.now();
    this.insertStmt.run(this.kind, hashSecret(secret), accountId, t, t + lifetimeMs, lookup === undefined ? null : hashSecret(lookup));
  }

  /** Whether a live, unused secret has this lookup part. */
  hasLive(lookup: string): boolean {
    return this.liveByLookupStmt.all(this.kind, hashSecret(lookup), this.now()).length > 0;
  }

  /**
   * A try at the live secret with this lookup part: its account when `secret` is it (and it
   * is spent); "wrong" when it is not, which counts against it and voids it at `maxFailures`;
   * "unknown" when no live secret has the lookup part.
   */
  tryAt(lookup: string, secret: string, maxFailures: number): Tried {
    const rows = this.liveByLookupStmt.all(this.kind, hashSecret(lookup), this.now());
    if (rows.length === 0) return "unknown";
    const hash = hashSecret(secret);
    const hit = rows.find((r) => r.secret_hash === hash);
    if (hit) {
      return this.spendStmt.run(this.now(), this.kind, hash).changes > 0 ? { account: hit.account_id } : "wrong";
    }
    for (const r of rows) this.failStmt.run(maxFailures, this.now(), this.kind, r.secret_hash);
    return "wrong";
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
