import type { IncomingMessage } from "node:http";
import type { Router } from "../http/router.js";
import { readForm } from "../http/body.js";
import { forbidden } from "../http/errors.js";
import { fromOwnOrigin } from "../http/hosts.js";
import { redirect, sendHtml } from "../http/reply.js";
import type { LiveSettings } from "../state.js";
import type { SocketHub } from "../ws/hub.js";
import { type Accounts, isEmail } from "./accounts.js";
import { type Authenticator, clearedSessionCookie } from "./authenticate.js";
import type { Devices } from "./devices.js";
import { startSession } from "./sessions.js";
import { signInPage } from "./signInPage.js";

export interface GoogleStatus {
  connected: boolean;
  email: string | null;
  needs_reauth: boolean;
  missing: string[];
}

/** The stand-in has no Google connection unless a later module provides one. */
export const noGoogle = (): GoogleStatus => ({
  connected: false,
  email: null,
  needs_reauth: false,
  missing: [],
});

export interface AuthRouteDeps {
  auth: Authenticator;
  accounts: Accounts;
  devices: Devices;
  hub: SocketHub;
  settings: LiveSettings;
  defaultEmail: string;
  google: (accountId: string) => GoogleStatus;
  /** Told of each app start (an app asks who is signed in once as it starts). */
  appStarted?: (req: IncomingMessage) => void;
}

export function authRoutes(router: Router, d: AuthRouteDeps): void {
  router.get("/api/me", ({ req }) => {
    const { account, device } = d.auth.request(req);
    d.appStarted?.(req);
    return {
      user: { id: account.id, email: account.email, role: account.role },
      device: { kind: device.kind, name: device.name },
      google: d.google(account.id),
      ...(d.settings.movedTo ? { moved_to: d.settings.movedTo } : {}),
    };
  });

  router.post("/api/auth/logout", ({ req, res }) => {
    const { device, via } = d.auth.request(req);
    d.devices.revoke(device.id);
    d.hub.closeDevice(device.id);
    if (via === "cookie") res.setHeader("Set-Cookie", clearedSessionCookie());
    return { ok: true };
  });

  // The sign-in link of the app. The real service goes through Google; this one asks for
  // an address on a plain page.
  router.get("/api/auth/google/start", ({ req, res, url }) => {
    const session = d.auth.cookie(req);
    sendHtml(
      res,
      200,
      signInPage({
        email: session?.account.email ?? d.defaultEmail,
        purpose: url.searchParams.get("purpose") === "reauth" ? "reauth" : "signin",
        then: thenOf(url.searchParams.get("then")),
      }),
    );
  });

  router.post("/api/auth/local", async ({ req, res }) => {
    if (!fromOwnOrigin(req)) throw forbidden("sign-in must come from this site");
    const form = await readForm(req);
    const email = (form.get("email") ?? "").trim();
    const purpose = form.get("purpose") === "reauth" ? "reauth" : "signin";
    const then = thenOf(form.get("then"));
    if (!isEmail(email)) {
      const error = "Enter an email address, like dev@localhost.";
      sendHtml(res, 400, signInPage({ email, purpose, then, error }));
      return;
    }
    const session = d.auth.cookie(req);
    if (purpose === "reauth" && session) {
      if (session.account.email.toLowerCase() !== email.toLowerCase()) {
        redirect(res, "/settings?section=account&reauth_error=mismatch");
        return;
      }
      d.devices.markFresh(session.device.id);
      redirect(res, reauthTarget(then));
      return;
    }
    const account = d.accounts.ensure(email);
    if (account.deleted_at !== null) {
      redirect(res, "/?login_error=account_deleted");
      return;
    }
    if (account.disabled_at !== null) {
      redirect(res, "/?login_error=account_disabled");
      return;
    }
    // Signing in as someone new ends this browser's previous session.
    if (session) {
      d.devices.revoke(session.device.id);
      d.hub.closeDevice(session.device.id);
    }
    const cookie = startSession(d.devices, account, req);
    redirect(res, purpose === "reauth" ? reauthTarget(then) : "/", { "Set-Cookie": cookie });
  });
}

function thenOf(value: string | null): string {
  return value === "account" || value === "grant" ? value : "";
}

function reauthTarget(then: string): string {
  if (then === "account") return "/settings?section=account&reauth=ok";
  if (then === "grant") return "/settings?section=account";
  return "/admin";
}
