// Deleting for good through the service. The sync before the call must
// succeed and every target's deletion must have reached the service, or
// nothing is sent: the service cascades by the stamp it holds, so a stale
// stamp there would purge the wrong set.
import type { RecordEngine } from "../../../core/data/engine";
import { DELETED_AT } from "../../../core/data/record";
import type { PurgeItem } from "../../../core/api/service";
import { isHttpError } from "../../../core/api/errors";
import { errorText } from "../../../lib/errorText";

export type PurgeTargets = readonly PurgeItem[] | "expired";

export interface PurgeDeps {
  /** The service call: POST /trash/purge. */
  purgeTrash(items: readonly PurgeItem[] | "expired"): Promise<PurgeItem[]>;
}

export const UNREACHABLE_TEXT = "The server can’t be reached. Nothing was deleted.";
export const UNSYNCED_TEXT = "Its deletion hasn’t reached the server yet. Nothing was deleted.";

/** A purge called off before anything was sent; its message is for the user. */
export class PurgeNotSent extends Error {
  constructor(message: string) {
    super(message);
    this.name = "PurgeNotSent";
  }
}

/** Syncs, sends the purge, then asks for another sync. Resolves with what the service purged. */
export async function purgeItems(engine: RecordEngine, targets: PurgeTargets, deps: PurgeDeps): Promise<PurgeItem[]> {
  try {
    await engine.sync();
  } catch {
    throw new PurgeNotSent(UNREACHABLE_TEXT);
  }
  if (targets !== "expired") {
    for (const { type, id } of targets) {
      if (engine.cellOf(type, id, DELETED_AT)?.dirty) throw new PurgeNotSent(UNSYNCED_TEXT);
    }
  }
  const purged = await deps.purgeTrash(targets);
  engine.requestSync();
  return purged;
}

/** The description of a failed purge: the reason it was not sent, the service's error text, or unreachable. */
export function purgeFailureText(error: unknown): string {
  if (error instanceof PurgeNotSent) return error.message;
  if (isHttpError(error) && error.status !== 502 && error.status !== 503 && error.status !== 504) return errorText(error);
  return UNREACHABLE_TEXT;
}
