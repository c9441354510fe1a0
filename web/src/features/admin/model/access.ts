// Who sees the console, and what a failed call says.
import { HttpError } from "../../../core/api";
import type { Me } from "../../../core/api";

export type Access = "offline" | "not-found" | "desktop" | "reauth" | "console";

/** What a console call's 403 says about the caller: a fresh sign-in is needed, or no console at all. */
export type Denial = "reauth" | "forbidden";

export function denialOf(error: unknown): Denial | null {
  if (!(error instanceof HttpError) || error.status !== 403) return null;
  return error.message === "reauth_required" ? "reauth" : "forbidden";
}

/**
 * In order: no signed-in user known (offline start); not the owner, or any
 * other refusal; the desktop program; a fresh sign-in needed; the console.
 */
export function decideAccess(me: Me | null, onDesktop: boolean, denial: Denial | null): Access {
  if (!me?.user) return "offline";
  if (me.user.role !== "owner" || denial === "forbidden") return "not-found";
  if (onDesktop || me.device?.kind === "desktop") return "desktop";
  if (denial === "reauth") return "reauth";
  return "console";
}

/** "quota (413)", "Request failed (500)", or "Can’t reach the server." for no answer. */
export function failureText(error: unknown): string {
  if (error instanceof HttpError) return `${error.message || "Request failed"} (${error.status})`;
  return "Can’t reach the server.";
}
