import { randomBytes } from "node:crypto";
import type { Db } from "../db/database.js";
import { OneTimeSecrets } from "../auth/oneTimeSecrets.js";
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
 * Short-lived, single-use codes that let a desktop join an account; a code is spent by the
 * first pairing that names it.
 */
export class PairingCodes {
  private readonly secrets;

  constructor(db: Db, now: Clock) {
    this.secrets = new OneTimeSecrets(db, "pair_code", now);
  }

  issue(accountId: string, seconds: number): { code: string; expires_in: number } {
    const bytes = randomBytes(CODE_LENGTH);
    let code = "";
    for (const b of bytes) code += ALPHABET[b & 31];
    this.secrets.add(code, accountId, seconds * 1000);
    return { code, expires_in: seconds };
  }

  /** The account of a live, unused code, which is spent by this call; else null. */
  redeem(text: string): string | null {
    const code = normalizeCode(text);
    return code.length === CODE_LENGTH ? this.secrets.redeem(code) : null;
  }
}
