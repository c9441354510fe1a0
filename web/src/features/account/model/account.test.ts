// The account section's texts and rules: last use, the idle rule, the
// pairing countdown, the deletion errors and the reauth return.
import { describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import { deletionFailure, emailMatches, readReauthReturn } from "./deletion";
import { idleRuleText, lastUseText, pendingText } from "./devices";
import { identityName } from "./identity";
import { countdownText, liveCode, secondsLeft } from "./pairCode";
import { countsText } from "./otherAccount";

const NOW = Date.UTC(2026, 5, 15, 12);
const ago = (seconds: number) => NOW / 1000 - seconds;

describe("a device's last use", () => {
  it.each([
    [0, "used within the last hour"],
    [3599, "used within the last hour"],
    [90 * 60, "used 1 hour ago"],
    [5 * 3600, "used 5 hours ago"],
    [26 * 3600, "used yesterday"],
    [47 * 3600, "used yesterday"],
    [48 * 3600, "used 2 days ago"],
    [29 * 86_400, "used 29 days ago"],
    // A clock ahead of ours never reads as a negative time.
    [-500, "used within the last hour"],
  ])("%i seconds ago reads %j", (seconds, text) => {
    expect(lastUseText(false, ago(seconds), NOW, "en-GB")).toBe(text);
  });

  it("gives the date from 30 days on, and 'in use now' for this device", () => {
    const text = lastUseText(false, ago(45 * 86_400), NOW, "en-GB");
    expect(text).toBe(`last used ${new Date((NOW / 1000 - 45 * 86_400) * 1000).toLocaleDateString("en-GB", { dateStyle: "medium" })}`);
    expect(text).toMatch(/^last used \d+ \w+ 2026$/);
    expect(lastUseText(true, ago(45 * 86_400), NOW)).toBe("in use now");
  });
});

describe("the idle rule", () => {
  it.each([
    [{ web: 365, desktop: 0 }, "Browsers sign out after a year unused."],
    [{ web: 30, desktop: 730 }, "Browsers sign out after 30 days unused, desktop apps after 2 years (pairing again keeps their data)."],
    [{ web: 0, desktop: 90 }, "Desktop apps sign out after 90 days unused (pairing again keeps their data)."],
    [{ web: 0, desktop: 0 }, null],
  ])("%j", (idle, text) => {
    expect(idleRuleText(idle)).toBe(text);
  });

  it("counts pending changes", () => {
    expect(pendingText(1)).toBe("1 change not synced yet");
    expect(pendingText(3)).toBe("3 changes not synced yet");
  });
});

describe("the pairing countdown", () => {
  it("starts at 10:00 for 600 seconds and ends at zero", () => {
    const code = liveCode("ABCD-2345", 600, NOW);
    expect(countdownText(secondsLeft(code, NOW))).toBe("10:00");
    expect(countdownText(secondsLeft(code, NOW + 1000))).toBe("9:59");
    expect(countdownText(secondsLeft(code, NOW + 595_500))).toBe("0:05");
    expect(secondsLeft(code, NOW + 600_000)).toBe(0);
    expect(secondsLeft(code, NOW + 900_000)).toBe(0);
  });
});

describe("deleting the account", () => {
  it.each([
    ["ADA@Example.org", true],
    ["  ada@example.org ", true],
    ["ada@example.com", false],
    ["", false],
  ])("typed %j matches ada@example.org: %s", (typed, ok) => {
    expect(emailMatches(typed, "ada@example.org")).toBe(ok);
  });

  it.each([
    [new HttpError(403, "", { error: "reauth_required" }), "reauth", "It’s been a while since you signed in again. Sign in once more, then delete."],
    [new HttpError(400, "", { error: "email_mismatch" }), "confirm", "That isn’t this account’s email."],
    [new HttpError(403, "", { error: "owner_protected" }), "explain", "The owner’s account can’t be deleted."],
    [new HttpError(500, "", { error: "internal error" }), "confirm", "The server couldn’t delete the account (internal error). Nothing was deleted."],
    [new TypeError("Failed to fetch"), "confirm", "Can’t reach the server. Nothing was deleted; try again when you’re online."],
  ])("%s", (error, step, message) => {
    expect(deletionFailure(error)).toEqual({ step, message });
  });

  it.each([
    ["/settings?section=account&reauth=ok", "confirm", null, "/settings?section=account"],
    ["/settings?section=account&reauth_error=mismatch#x", "reauth", "That was a different Google account. Sign in with the one you use for Hollyvane.", "/settings?section=account#x"],
    ["/settings?reauth_error=expired", "reauth", "Signing in again didn’t work. Try once more.", "/settings"],
  ])("the return %s opens %s", (path, step, message, cleaned) => {
    expect(readReauthReturn(`http://h.test${path}`)).toEqual({ open: { step, message }, cleaned });
  });

  it("leaves an address without reauth parameters alone", () => {
    expect(readReauthReturn("http://h.test/settings?section=account")).toEqual({ open: null, cleaned: null });
  });
});

describe("who is signed in", () => {
  const me = (email: string) => ({
    user: email ? { id: "u", email, role: "member" } : null,
    device: { kind: "web", name: "Firefox" },
    google: { connected: false, email: null, needs_reauth: false, missing: [] },
    moved_to: null,
  });
  it("takes the first name available", () => {
    expect(identityName({ me: me("ada@example.org"), desktopAccountEmail: "x@y.z" })).toBe("ada@example.org");
    expect(identityName({ me: me(""), desktopAccountEmail: "x@y.z" })).toBe("x@y.z");
    expect(identityName({ me: me("") })).toBe("Firefox");
    expect(identityName({ me: null, desktopDeviceName: "Laptop" })).toBe("Laptop");
    expect(identityName({ me: null })).toBe("This device");
  });
});

describe("the other account's counts", () => {
  it.each([
    [{ cells: 1, notes: 1, files: 1 }, "1 saved value, 1 note, 1 file"],
    [{ cells: 12, notes: 0, files: 3 }, "12 saved values, 3 files"],
    [{ cells: 0, notes: 2, files: 0 }, "2 notes"],
  ])("%o reads %j", (data, text) => {
    expect(countsText(data)).toBe(text);
  });
});
