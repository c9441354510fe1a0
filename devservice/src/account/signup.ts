import type { IncomingMessage } from "node:http";
import type { Invites } from "../admin/invites.js";
import { readJsonObject } from "../http/body.js";
import { apiError, badRequest, forbidden, tooManyRequests } from "../http/errors.js";
import { fromOwnOrigin } from "../http/hosts.js";
import type { Router } from "../http/router.js";
import { RateLimiter } from "../util/rateLimit.js";
import type { Clock } from "../util/time.js";

/** Whether this service takes new accounts; the test controls switch it. */
export interface SignupSettings {
  mode: "open" | "allowlist";
  accepting: boolean;
  /** Why sign-ups are closed ("paused", …), or null. */
  reason: string | null;
  /** A full waitlist refuses new entries with 503. */
  waitlistFull: boolean;
}

export function defaultSignup(): SignupSettings {
  return { mode: "open", accepting: true, reason: null, waitlistFull: false };
}

export interface SignupRouteDeps {
  signup: SignupSettings;
  invites: Invites;
  now: Clock;
  /** Waitlist requests allowed per client address within `waitlistWindowMs`. */
  waitlistTries?: number;
  waitlistWindowMs?: number;
}

const REASONS = new Set(["invite", "google", "capacity", "paused"]);

/** The plain address check the app makes too: no spaces, one "@", a dot after it. */
function isAddress(text: string): boolean {
  return text.length <= 254 && /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(text);
}

export function signupRoutes(router: Router, d: SignupRouteDeps): void {
  const tries = new RateLimiter(d.waitlistTries ?? 5, d.waitlistWindowMs ?? 10 * 60_000, d.now);

  // Asked before anyone is signed in, so it needs no credentials.
  router.get("/api/signup/status", () => ({
    mode: d.signup.mode,
    accepting: d.signup.accepting,
    reason: d.signup.reason,
  }));

  router.post("/api/signup/waitlist", async ({ req }) => {
    refuseOtherSites(req);
    const key = req.socket.remoteAddress ?? "unknown";
    const wait = tries.waitSeconds(key);
    if (wait > 0) throw tooManyRequests(wait);
    tries.record(key);
    const body = await readJsonObject(req, 16 * 1024);
    const email = typeof body.email === "string" ? body.email.trim().toLowerCase() : "";
    if (!isAddress(email)) throw badRequest("invalid_email");
    if (d.signup.waitlistFull) throw apiError(503, "waitlist_full");
    const reason = typeof body.reason === "string" && REASONS.has(body.reason) ? body.reason : "capacity";
    d.invites.wait(email, reason);
    return { ok: true };
  });
}

/** Only this site's pages join the waitlist: the marker header and, when named, this origin. */
function refuseOtherSites(req: IncomingMessage): void {
  if (req.headers.origin !== undefined && !fromOwnOrigin(req)) throw forbidden("not from this site");
  if (!req.headers["x-hollyvane"]) throw forbidden("the X-Hollyvane header is required");
}

