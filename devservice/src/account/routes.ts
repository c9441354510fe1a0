import { FRESH_SIGN_IN_MS } from "../admin/gate.js";
import type { People } from "../admin/people.js";
import { clearedSessionCookie, type Authenticator } from "../auth/authenticate.js";
import { readJsonObject } from "../http/body.js";
import { apiError, forbidden } from "../http/errors.js";
import type { Router } from "../http/router.js";
import type { Clock } from "../util/time.js";

export interface AccountRouteDeps {
  auth: Authenticator;
  people: People;
  now: Clock;
  /** The Drive status a test set for an account, or none (not connected). */
  drive: (accountId: string) => Record<string, unknown> | null;
}

/** What an account without Drive reports. */
export function disconnectedDrive(): Record<string, unknown> {
  return {
    connected: false,
    folder_url: null,
    notes: { exported: 0, export_enabled: false, pending: 0, last_export_at: null },
    attachments: { stored: 0, pending_upload: 0 },
    backups: { count: 0, interval_hours: 0, last_at: null },
    last_error: null,
  };
}

export function accountRoutes(router: Router, d: AccountRouteDeps): void {
  // Deleting needs a browser that signed in again within the last 15 minutes and the
  // account's address typed out; the owner's account runs the service and stays.
  router.delete("/api/account", async ({ req, res }) => {
    const { account, device, via } = d.auth.request(req);
    if (via !== "cookie") throw forbidden("web_only");
    if (account.role === "owner") throw forbidden("owner_protected");
    const fresh = device.fresh_at;
    if (fresh === null || d.now() - fresh > FRESH_SIGN_IN_MS) throw forbidden("reauth_required");
    const body = await readJsonObject(req, 16 * 1024);
    const typed = typeof body.email === "string" ? body.email.trim().toLowerCase() : "";
    if (typed !== account.email.trim().toLowerCase()) throw apiError(400, "email_mismatch");
    d.people.delete(account.id, account.id);
    res.setHeader("Set-Cookie", clearedSessionCookie());
    return { ok: true };
  });

  router.get("/api/drive/status", ({ req }) => {
    const { account } = d.auth.request(req);
    return d.drive(account.id) ?? disconnectedDrive();
  });
}
