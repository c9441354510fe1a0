import { randomBytes } from "node:crypto";
import type { Db } from "../db/database.js";
import { OneTimeSecrets } from "../auth/oneTimeSecrets.js";
import type { Clock } from "../util/time.js";

/** 32 letters and digits without the look-alikes I, O, 0 and 1. */
const ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
export const CODE_LENGTH = 8;
/**
 * The first half of a code finds it; wrong tries with that half count against the code,
 * which is void after a few. Live codes never share a first half.
 */
const LOOKUP_LENGTH = 4;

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
 * first pairing that names it, and void after `maxWrong` wrong tries at it.
 */
export class PairingCodes {
  private readonly secrets;

  constructor(
    db: Db,
    now: Clock,
    private readonly maxWrong = 5,
  ) {
    this.secrets = new OneTimeSecrets(db, "pair_code", now);
  }

  issue(accountId: string, seconds: number): { code: string; expires_in: number } {
    let code: string;
    do code = randomCode();
    while (this.secrets.hasLive(code.slice(0, LOOKUP_LENGTH)));
    this.secrets.add(code, accountId, seconds * 1000, code.slice(0, LOOKUP_LENGTH));
    return { code, expires_in: seconds };
  }

  /**
   * The account of a live, unused code, which is spent by this call; else null. A wrong
   * code whose first half is a live code's counts against that code.
   */
  redeem(text: string): string | null {
    const code = normalizeCode(text);
    if (code.length !== CODE_LENGTH) return null;
    const tried = this.secrets.tryAt(code.slice(0, LOOKUP_LENGTH), code, this.maxWrong);
    if (typeof tried === "object") return tried.account;
    // Codes made before codes had a lookup part are found by the whole code only.
    return tried === "unknown" ? this.secrets.redeem(code) : null;
  }
}

function randomCode(): string {
  let code = "";
  for (const b of randomBytes(CODE_LENGTH)) code += ALPHABET[b & 31];
  return code;
}
