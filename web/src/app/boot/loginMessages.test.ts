// The sign-in page's texts: error codes by sign-up mode, the hint, the
// address check and the waitlist's replies.
import { describe, expect, it } from "vitest";
import { HttpError } from "../../core/api/errors";
import { isEmailAddress, loginErrorCode, loginErrorMessage, signupHint, waitlistFailureText } from "./loginMessages";

describe("sign-in error texts", () => {
  it.each([
    ["not_invited", "open", "This Google account can’t be used", "note", undefined],
    ["not_allowed", "open", "This Google account can’t be used", "note", undefined],
    ["not_invited", "allowlist", "New accounts are by invitation", "note", "invite"],
    // Before the status arrives the invitation text stands.
    ["not_invited", null, "New accounts are by invitation", "note", "invite"],
    ["capacity", "open", "We’re at capacity for now.", "note", "capacity"],
    ["signup_paused", "open", "New accounts are paused for a little while.", "note", "paused"],
    ["signup_limited", null, "Several accounts were just made", "note", undefined],
    ["access_denied", null, "Sign-in was cancelled.", "note", undefined],
    ["state", null, "That sign-in started in another browser", "note", undefined],
    ["account_deleted", null, "This Hollyvane account was deleted", "note", undefined],
    ["account_disabled", null, "This account is paused.", "problem", undefined],
    ["foo", null, "Sign-in didn’t finish (foo). Try again.", "problem", undefined],
  ] as const)("%s with mode %s", (code, mode, start, tone, waitlist) => {
    const m = loginErrorMessage(code, mode);
    expect(m.text.startsWith(start)).toBe(true);
    expect(m.tone).toBe(tone);
    expect(m.waitlist).toBe(waitlist);
  });

  it.each([
    ["?login_error=not_invited", "not_invited"],
    ["?login_error=foo", "foo"],
    ["?login_error=Not_Invited", null],
    ["?login_error=%3Cscript%3E", null],
    [`?login_error=${"a".repeat(41)}`, null],
    ["?login_error=", null],
    ["", null],
  ])("shows the address's code %s only when it is short and plain", (search, code) => {
    expect(loginErrorCode(undefined, search)).toBe(code);
  });

  it("prefers the code boot gave", () => {
    expect(loginErrorCode("account_deleted", "?login_error=foo")).toBe("account_deleted");
  });
});

describe("the line under the sign-in button", () => {
  it.each([
    [null, null],
    [{ mode: "allowlist", accepting: true, reason: null }, "Sign in with the Google account you were invited with."],
    [{ mode: "open", accepting: false, reason: "paused" }, "New accounts are paused for now; existing ones sign in as usual."],
  ] as const)("for %j", (status, hint) => {
    expect(signupHint(status)).toBe(hint);
  });

  it("says signing in creates the account while accepting", () => {
    expect(signupHint({ mode: "open", accepting: true, reason: null })).toMatch(/creates your Hollyvane account/);
  });
});

describe("the address check", () => {
  it.each([
    ["ada@example.org", true],
    ["  ada@example.org  ", true],
    ["ada lovelace@example.org", false],
    ["ada@example", false],
    ["ada@@example.org", false],
    ["@example.org", false],
    ["ada@example.", false],
    ["", false],
  ])("%j → %s", (text, ok) => {
    expect(isEmailAddress(text)).toBe(ok);
  });
});

describe("waitlist failures", () => {
  it.each([
    [new HttpError(400, "Bad Request", { error: "invalid_email" }), "That doesn’t look like an email address."],
    [new HttpError(429, "Too Many Requests", null), "Too many tries from your network. Please try again in a few minutes."],
    [new HttpError(503, "Service Unavailable", null), "The waitlist is full right now. Please try again later."],
    [new HttpError(500, "Internal", null), "Couldn’t add you just now. Check your connection and try again."],
    [new TypeError("Failed to fetch"), "Couldn’t add you just now. Check your connection and try again."],
  ])("%s", (error, text) => {
    expect(waitlistFailureText(error)).toBe(text);
  });
});
