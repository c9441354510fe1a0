import type { Accounts } from "../auth/accounts.js";
import type { Authenticator } from "../auth/authenticate.js";
import type { Devices } from "../auth/devices.js";
import { startSession } from "../auth/sessions.js";
import { readForm } from "../http/body.js";
import { apiError } from "../http/errors.js";
import { redirect } from "../http/reply.js";
import type { Router } from "../http/router.js";
import type { LiveSettings } from "../state.js";
import type { Handoffs } from "./handoffs.js";

export interface MoveRouteDeps {
  auth: Authenticator;
  accounts: Accounts;
  devices: Devices;
  handoffs: Handoffs;
  settings: LiveSettings;
}

export function moveRoutes(router: Router, d: MoveRouteDeps): void {
  // Unauthenticated; the clients read only `moved_to`.
  router.get("/api/health", () =>
    d.settings.movedTo ? { ok: true, moved_to: d.settings.movedTo } : { ok: true },
  );

  router.post("/api/auth/handoff", ({ req }) => {
    const { account } = d.auth.request(req);
    const target = d.settings.movedTo;
    if (!target) throw apiError(409, "not_moved");
    return { token: d.handoffs.issue(account.id), action: `${target}/api/auth/handoff/accept` };
  });

  // Reached by a form the old address posts; the one-time token is the credential.
  router.post("/api/auth/handoff/accept", async ({ req, res }) => {
    const form = await readForm(req);
    const target = withMoved(safePath(form.get("path")));
    const accountId = d.handoffs.redeem(form.get("token") ?? "");
    const account = accountId === null ? null : d.accounts.byId(accountId);
    if (!account || account.deleted_at !== null) {
      redirect(res, target);
      return;
    }
    redirect(res, target, { "Set-Cookie": startSession(d.devices, account, req) });
  });
}

/** A path on this origin only: "/x…", never "//host" or "/\host"; anything else is "/". */
export function safePath(path: string | null): string {
  if (!path || path.length > 2048 || !path.startsWith("/")) return "/";
  if (path.startsWith("//") || path.startsWith("/\\")) return "/";
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(path)) return "/";
  return path;
}

function withMoved(path: string): string {
  const url = new URL(path, "http://x");
  url.searchParams.set("moved", "1");
  // Dot segments can fold "/a/..//host" into "//host"; check what the URL became.
  const pathname = safePath(url.pathname) === url.pathname ? url.pathname : "/";
  return pathname + url.search + url.hash;
}
