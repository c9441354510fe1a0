// What a sign-in error code means to the user, and the other texts of the
// sign-in page that depend on the service's sign-up status.
import { isHttpError } from "../../core/api/errors";
import type { SignupStatus, WaitlistReason } from "../../core/api/signup";
import { ownLookup } from "../../lib/ownLookup";

export interface LoginErrorMessage {
  text: string;
  tone: "note" | "problem";
  /** The waitlist the text invites to, if any. */
  waitlist?: WaitlistReason;
}

const NOTES: Record<string, string> = {
  capacity: "We’re at capacity for now. Join the waitlist and we’ll email you when there’s room.",
  signup_paused: "New accounts are paused for a little while. Join the waitlist and we’ll email you when they’re back.",
  signup_limited: "Several accounts were just made from your network. Please try again tomorrow.",
  access_denied: "Sign-in was cancelled. You can try again whenever you like.",
  state: "That sign-in started in another browser or took too long. Please sign in again.",
  account_deleted:
    "This Hollyvane account was deleted, and its data was removed from this device. Signing up again starts a new, empty account.",
};

/** Only short lower-case codes are shown; anything else from the address is ignored. */
export const LOGIN_ERROR_CODE = /^[a-z0-9_]{1,40}$/;

export function loginErrorMessage(code: string, signupMode: "open" | "allowlist" | null = null): LoginErrorMessage {
  if (code === "not_invited" || code === "not_allowed") {
    return signupMode === "open"
      ? {
          text: "This Google account can’t be used for a new Hollyvane account. If it’s already linked to another one, sign in with that.",
          tone: "note",
        }
      : {
          text: "New accounts are by invitation for now. Leave your email and we’ll write when there’s a place for you.",
          tone: "note",
          waitlist: "invite",
        };
  }
  if (code === "capacity") return { text: NOTES.capacity!, tone: "note", waitlist: "capacity" };
  if (code === "signup_paused") return { text: NOTES.signup_paused!, tone: "note", waitlist: "paused" };
  if (code === "account_disabled") return { text: "This account is paused. Write to us if you think that’s a mistake.", tone: "problem" };
  const note = ownLookup(NOTES, code);
  if (note) return { text: note, tone: "note" };
  return { text: `Sign-in didn’t finish (${code}). Try again.`, tone: "problem" };
}

/** The code boot gave, else a sound `login_error` of the address, else null. */
export function loginErrorCode(fromBoot: string | undefined, search: string): string | null {
  if (fromBoot) return fromBoot;
  const code = new URLSearchParams(search).get("login_error");
  return code !== null && LOGIN_ERROR_CODE.test(code) ? code : null;
}

export const WAITLIST_HEADINGS: Record<WaitlistReason, string> = {
  invite: "Join the waitlist",
  google: "Can’t get past Google’s sign-in?",
  capacity: "We’re at capacity for now",
  paused: "We’re at capacity for now",
};

/** The line under the sign-in button; null without a status. */
export function signupHint(status: SignupStatus | null): string | null {
  if (!status) return null;
  if (status.mode === "allowlist") return "Sign in with the Google account you were invited with.";
  if (status.accepting) return "New here? Signing in with Google creates your Hollyvane account.";
  return "New accounts are paused for now; existing ones sign in as usual.";
}

/** Something, "@", something, ".", something; no white space or second "@". */
export function isEmailAddress(text: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(text.trim());
}

export const BAD_ADDRESS = "That doesn’t look like an email address.";

/** What a failed waitlist request tells the user. */
export function waitlistFailureText(error: unknown): string {
  const status = isHttpError(error) ? error.status : 0;
  if (status === 400) return BAD_ADDRESS;
  if (status === 429) return "Too many tries from your network. Please try again in a few minutes.";
  if (status === 503) return "The waitlist is full right now. Please try again later.";
  return "Couldn’t add you just now. Check your connection and try again.";
}
