// The account guard: calls made on behalf of the replica's account only go
// out once the service has confirmed that account, and a service that names
// another account quarantines the replica.
import type { RecordEngine } from "../data/engine";
import { syncClient } from "./client";
import { isAccountMismatch } from "../api/errors";

/**
 * Runs an account-scoped call. The call gets a function returning the
 * replica's account, read at the moment it builds its request.
 */
export async function withAccount<T>(engine: RecordEngine, call: (account: () => string | null) => Promise<T>): Promise<T> {
  const client = syncClient(engine);
  await client.verified();
  try {
    return await call(() => engine.account);
  } catch (error) {
    if (isAccountMismatch(error)) throw client.stopFor(null);
    throw error;
  }
}
