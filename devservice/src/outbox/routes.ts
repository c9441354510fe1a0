import type { IncomingMessage } from "node:http";
import type { Account } from "../auth/accounts.js";
import type { Authenticator } from "../auth/authenticate.js";
import { ACCOUNT_HEADER } from "../auth/guard.js";
import { MiB, readJsonObject } from "../http/body.js";
import { apiError } from "../http/errors.js";
import type { Router } from "../http/router.js";
import { readReports, type ErrorReports } from "./errorReports.js";
import { readFeedback, type FeedbackStore } from "./feedback.js";

/** A 2 MiB screenshot in base64 plus the text fits with room to spare. */
const FEEDBACK_BODY_LIMIT = 4 * MiB;
const REPORTS_BODY_LIMIT = 1 * MiB;

/** The app's version as its header names it ("desktop/0.6.0"), bounded. */
export function clientOf(req: IncomingMessage): string | null {
  const v = req.headers["x-hollyvane-client"];
  return typeof v === "string" && v !== "" ? v.slice(0, 100) : null;
}

/**
 * The outboxes name the account each item was made under. An item of another account than
 * the caller's is refused rather than filed under the wrong person.
 */
function checkNamedAccount(req: IncomingMessage, account: Account): void {
  const named = req.headers[ACCOUNT_HEADER];
  if (named !== undefined && named !== account.id) throw apiError(409, "account_mismatch");
}

export function outboxRoutes(
  router: Router,
  d: { auth: Authenticator; feedback: FeedbackStore; errors: ErrorReports },
): void {
  router.post("/api/feedback", async ({ req }) => {
    const { account } = d.auth.request(req);
    checkNamedAccount(req, account);
    const item = readFeedback(await readJsonObject(req, FEEDBACK_BODY_LIMIT));
    const { duplicate } = d.feedback.add(account.id, clientOf(req), item);
    return { ok: true, duplicate };
  });

  router.post("/api/client-errors", async ({ req }) => {
    const { account } = d.auth.request(req);
    checkNamedAccount(req, account);
    const reports = readReports(await readJsonObject(req, REPORTS_BODY_LIMIT));
    d.errors.add(account.id, clientOf(req), reports);
    return { ok: true, received: reports.length };
  });
}
