import { OneTimeSecrets } from "../auth/oneTimeSecrets.js";
import { newSecret } from "../auth/tokens.js";
import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";

const LIFETIME_MS = 120_000;

/** One-time sign-in hand-overs to the service's new address. */
export class Handoffs {
  private readonly secrets;

  constructor(db: Db, now: Clock) {
    this.secrets = new OneTimeSecrets(db, "handoff", now);
  }

  issue(accountId: string): string {
    const token = newSecret("hvh_");
    this.secrets.add(token, accountId, LIFETIME_MS);
    return token;
  }

  /** The account of a live, unused hand-over, which is spent by this call; else null. */
  redeem(token: string): string | null {
    return this.secrets.redeem(token);
  }
}
