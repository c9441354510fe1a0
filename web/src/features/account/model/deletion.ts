// Deleting the account: the three steps of the flow, the address check, what
// each failure means, and the query the fresh sign-in returns with.
import { isHttpError } from "../../../core/api/errors";

export type DeleteStep = "explain" | "reauth" | "confirm";

export interface StepMessage {
  step: DeleteStep;
  message: string | null;
}

/** The typed text names the account: trimmed, in any case. */
export function emailMatches(typed: string, email: string): boolean {
  const t = typed.trim().toLowerCase();
  return t !== "" && t === email.trim().toLowerCase();
}

/** Where a failed deletion leaves the flow, and what it says. */
export function deletionFailure(error: unknown): StepMessage {
  if (!isHttpError(error)) {
    return { step: "confirm", message: "Can’t reach the server. Nothing was deleted; try again when you’re online." };
  }
  switch (error.message) {
    case "reauth_required":
      return { step: "reauth", message: "It’s been a while since you signed in again. Sign in once more, then delete." };
    case "email_mismatch":
      return { step: "confirm", message: "That isn’t this account’s email." };
    case "owner_protected":
      return { step: "explain", message: "The owner’s account can’t be deleted." };
    default:
      return { step: "confirm", message: `The server couldn’t delete the account (${error.message}). Nothing was deleted.` };
  }
}

/**
 * The step the return from a fresh sign-in opens, or null, and the address
 * without its reauth parameters.
 */
export function readReauthReturn(href: string): { open: StepMessage | null; cleaned: string | null } {
  const url = new URL(href);
  const ok = url.searchParams.get("reauth");
  const error = url.searchParams.get("reauth_error");
  if (ok === null && error === null) return { open: null, cleaned: null };
  url.searchParams.delete("reauth");
  url.searchParams.delete("reauth_error");
  const cleaned = `${url.pathname}${url.search}${url.hash}`;
  if (error !== null) {
    const message =
      error === "mismatch"
        ? "That was a different Google account. Sign in with the one you use for Hollyvane."
        : "Signing in again didn’t work. Try once more.";
    return { open: { step: "reauth", message }, cleaned };
  }
  return { open: ok === "ok" ? { step: "confirm", message: null } : null, cleaned };
}

/** The fresh sign-in before deleting, returning to the flow. */
export function reauthUrl(googleStart: string, then: "account" | "grant"): string {
  return `${googleStart}?purpose=reauth&then=${then}`;
}
