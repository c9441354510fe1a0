import type { IncomingMessage } from "node:http";
import type { Auth, Authenticator } from "../auth/authenticate.js";
import { forbidden } from "../http/errors.js";
import type { Clock } from "../util/time.js";

/** How long a sign-in counts as fresh enough for the console. */
export const FRESH_SIGN_IN_MS = 15 * 60_000;

/**
 * Who may use the owner's console: the owner, in a browser (a session cookie, never a
 * device token), signed in within the last 15 minutes, with the marker header (except
 * for images, which a page can only load without it). A stale sign-in is told
 * "reauth_required" so the console can ask for a fresh one; every other refusal is a
 * plain 403 that reveals nothing.
 */
export class AdminGate {
  constructor(
    private readonly auth: Authenticator,
    private readonly now: Clock,
  ) {}

  check(req: IncomingMessage, options: { image?: boolean } = {}): Auth {
    const who = this.auth.request(req, { marker: options.image !== true });
    if (who.via !== "cookie") throw forbidden("web_only");
    if (who.account.role !== "owner") throw forbidden("forbidden");
    const fresh = who.device.fresh_at;
    if (fresh === null || this.now() - fresh > FRESH_SIGN_IN_MS) throw forbidden("reauth_required");
    return who;
  }
}
