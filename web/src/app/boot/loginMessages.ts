// What a sign-in error code means to the user.

export interface LoginErrorMessage {
  text: string;
  tone: "note" | "problem";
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
      : { text: "New accounts are by invitation for now. Leave your email and we’ll write when there’s a place for you.", tone: "note" };
  }
  if (code === "account_disabled") return { text: "This account is paused. Write to us if you think that’s a mistake.", tone: "problem" };
  const note = NOTES[code];
  if (note) return { text: note, tone: "note" };
  return { text: `Sign-in didn’t finish (${code}). Try again.`, tone: "problem" };
}

/** The code boot gave, else a sound `login_error` of the address, else null. */
export function loginErrorCode(fromBoot: string | undefined, search: string): string | null {
  if (fromBoot) return fromBoot;
  const code = new URLSearchParams(search).get("login_error");
  return code !== null && LOGIN_ERROR_CODE.test(code) ? code : null;
}
