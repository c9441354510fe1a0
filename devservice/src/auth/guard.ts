import type { IncomingMessage } from "node:http";
import { apiError } from "../http/errors.js";
import type { Account } from "./accounts.js";

export const ACCOUNT_HEADER = "x-hollyvane-account";

/**
 * Calls made on behalf of a replica name its account; a replica that belongs to another
 * account (or names none) is told so with 409 "account_mismatch" and stops syncing, so one
 * account's note text or files never land in another's.
 */
export function checkAccountHeader(req: IncomingMessage, account: Account): void {
  const named = req.headers[ACCOUNT_HEADER];
  if (named !== account.id) throw apiError(409, "account_mismatch");
}
