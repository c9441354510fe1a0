// A replica that belongs to another account must never be synced with this
// one: it is quarantined for the rest of the page's life.

export const QUARANTINE_MESSAGE = "This device’s data belongs to another Hollyvane account. Nothing was synced.";

export class QuarantineError extends Error {
  /** The account the service named, or null. */
  readonly serverAccount: string | null;

  constructor(serverAccount: string | null) {
    super(QUARANTINE_MESSAGE);
    this.name = "QuarantineError";
    this.serverAccount = serverAccount;
  }
}

export type AccountDecision = "ok" | "bind" | "mismatch";

export interface AccountFacts {
  storeAccount: string | null;
  storeEpoch: string | null;
  storeHasData: boolean;
  serverAccount: string | null;
  serverEpoch: string | null;
}

/**
 * Whether a replica may sync with the service that answered: "ok", "bind"
 * (a replica without an account takes the service's) or "mismatch".
 */
export function decideAccount(f: AccountFacts): AccountDecision {
  if (f.storeAccount !== null) {
    if (f.serverAccount !== null) return f.serverAccount === f.storeAccount ? "ok" : "mismatch";
    return f.storeEpoch === f.serverEpoch ? "ok" : "mismatch";
  }
  if (f.serverAccount === null) return "ok";
  const fresh = f.storeEpoch === null && !f.storeHasData;
  return fresh || f.storeEpoch === f.serverEpoch ? "bind" : "mismatch";
}
