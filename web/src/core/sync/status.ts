// What a failed run means to the user, as the sync state's `status` shows it.
import { HttpError } from "../api/errors";
import type { SyncStatus } from "./state";

/** The status after a run failed with this error (quarantine aside). */
export function statusFor(error: unknown): SyncStatus {
  if (!(error instanceof HttpError)) return "offline";
  if (error.status === 401) return "unauthorized";
  if (error.status === 502 || error.status === 503 || error.status === 504) return "offline";
  return "error";
}
