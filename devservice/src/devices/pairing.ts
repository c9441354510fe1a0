import { randomBytes } from "node:crypto";
import type { Db } from "../db/database.js";
import { hashSecret } from "../auth/tokens.js";
import type { Clock } from "../util/time.js";

/** 32 letters and digits without the look-alikes I, O, 0 and 1. */
const ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
export const CODE_LENGTH = 8;

/** Letters and digits only, upper case: "abcd 2345" and "ABCD-2345" are the same code. */
export function normalizeCode(text: string): string {
  return text.replace(/[^A-Za-z0-9]/g, "").toUpperCase();
}

/** "ABCD2345" → "ABCD-2345", the form people read and type. */
export function displayCode(code: string): string {
  return `${code.slice(0, 4)}-${code.slice(4)}`;
}

/**
 * Short-lived, single-use codes that let a desktop join an account. Only digests are
 * stored; a code is spent by the first pairing that names it.
 */
export class PairingCodes {
  private readonly insertStmt;
  private readonly findStmt;
  private readonly spendStmt;

  constructor(
    db: Db,
    private readonly now: Clock,
  ) {
    this.insertStmt = db.prepare(
      "INSERT INTO pair_codes (code_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
    );
    this.findStmt = db.prepare<[string], { account_id: string; expires_at: number; used_at: number | null }>(
      "SELECT account_id, expires_at, used_at FROM pair_codes WHERE code_hash = ?",
    );
    this.spendStmt = db.prepare(
      "UPDATE pair_codes SET used_at = ? WHERE code_hash = ? AND used_at IS NULL",
    );
  }

  issue(accountId: string, seconds: number): { code: string; expires_in: number } {
    const bytes = randomBytes(CODE_LENGTH);
    let code = "";
    for (const b of bytes) code += ALPHABET[b & 31];
    const t = this.now();
    this.insertStmt.run(hashSecret(code), accountId, t, t + seconds * 1000);
    return { code, expires_in: seconds };
  }

  /** The account of a live, unused code, which is spent by this call; else null. */
  redeem(text: string): string | null {
    const code = normalizeCode(text);
    if (code.length !== CODE_LENGTH) return null;
    const hash = hashSecret(code);
    const row = this.findStmt.get(hash);
    if (!row || row.used_at !== null || row.expires_at <= this.now()) return null;
    return this.spendStmt.run(this.now(), hash).changes > 0 ? row.account_id : null;
  }
}
