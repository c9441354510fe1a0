import type { IncomingMessage } from "node:http";
import type { Router } from "../http/router.js";
import { readForm } from "../http/body.js";
import { forbidden } from "../http/errors.js";
import { fromOwnOrigin, ownOrigin } from "../http/hosts.js";
import { redirect, sendHtml } from "../http/reply.js";
import type { LiveSettings } from "../state.js";
import type { SocketHub } from "../ws/hub.js";
import { type Accounts, isEmail } from "./accounts.js";
import { type Authenticator, clearedSessionCookie } from "./authenticate.js";
import type { Devices } from "./devices.js";
import { startSession } from "./sessions.js";
import { consentPage, signInPage } from "./signInPage.js";

export interface GoogleStatus {
  connected: boolean;
  email: string | null;
  needs_reauth: boolean;
  missing: string[];
}

export interface AuthRouteDeps {
  auth: Authenticator;
  accounts: Accounts;
  devices: Devices;
  hub: SocketHub;
  settings: LiveSettings;
  defaultEmail: string;
  google: (accountId: string) => GoogleStatus;
  /** The signed-in person allowed access on the consent page. */
  connectGoogle: (accountId: string, email: string) => void;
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

  // The sign-in link of the app, and the way to connect Google. The real service
  // redirects to Google's consent screen; this one redirects to its own page, which
  // asks for an address (sign-in) or lets a signed-in person connect a fake Google.
  // The app looks for the redirect before it leaves for it.
  router.get("/api/auth/google/start", ({ req, res, url }) => {
    const next = new URLSearchParams();
    for (const name of ["purpose", "then"]) {
      const value = url.searchParams.get(name);
      if (value !== null) next.set(name, value);
    }
    next.set("back", returnPath(req));
    redirect(res, `/api/auth/google/consent?${next.toString()}`);
  });

  router.get("/api/auth/google/consent", ({ req, res, url }) => {
    const session = d.auth.cookie(req);
    const purpose = url.searchParams.get("purpose") === "reauth" ? "reauth" : "signin";
    if (session && purpose === "signin") {
      sendHtml(res, 200, consentPage({ email: session.account.email, back: safeBack(url.searchParams.get("back")) }));
      return;
    }
    sendHtml(
      res,
      200,
      signInPage({ email: session?.account.email ?? d.defaultEmail, purpose, then: thenOf(url.searchParams.get("then")) }),
    );
  });

  router.post("/api/auth/google/grant", async ({ req, res }) => {
    if (!fromOwnOrigin(req)) throw forbidden("consent must come from this site");
    const form = await readForm(req);
    const session = d.auth.cookie(req);
    if (!session) {
      redirect(res, "/api/auth/google/start");
      return;
    }
    d.connectGoogle(session.account.id, session.account.email);
    redirect(res, safeBack(form.get("back")));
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
      // Granting is what the missing-scope prompt asks of Google.
      if (then === "grant") d.connectGoogle(session.account.id, session.account.email);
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

/** The app page that sent the person here (its Referer), to go back to afterwards. */
function returnPath(req: IncomingMessage): string {
  const referer = req.headers.referer;
  if (!referer) return "/";
  try {
    const url = new URL(referer);
    if (url.origin !== ownOrigin(req)) return "/";
    return safeBack(url.pathname + url.search);
  } catch {
    return "/";
  }
}

/** A path of this origin's app: never another site, never an API address. */
function safeBack(value: string | null): string {
  if (value === null || !value.startsWith("/") || value.startsWith("//") || value.startsWith("/\\")) return "/";
  // Printable ASCII only: it goes into a Location header as it is.
  if (!/^[\x21-\x7e]+$/.test(value)) return "/";
  if (value === "/api" || value.startsWith("/api/") || value.startsWith("/api?")) return "/";
  return value;
}
