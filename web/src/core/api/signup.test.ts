// The sign-up status never throws; the waitlist sends the trimmed address
// and surfaces the service's refusal with its status.
import { describe, expect, it } from "vitest";
import { HttpError } from "./errors";
import { fetchSignupStatus, joinWaitlist, readSignupStatus } from "./signup";
import type { RequestFn } from "./request";

describe("the sign-up status", () => {
  it.each([
    [{ mode: "open", accepting: true, reason: null }, { mode: "open", accepting: true, reason: null }],
    [{ mode: "allowlist", accepting: false, reason: "paused" }, { mode: "allowlist", accepting: false, reason: "paused" }],
    [{ mode: "closed", accepting: true }, null],
    [{ mode: "open" }, null],
    [{ mode: "open", accepting: "yes" }, null],
    ["open", null],
    [null, null],
  ])("reads %j", (raw, status) => {
    expect(readSignupStatus(raw)).toEqual(status);
  });

  it("is none when the request fails, and never throws", async () => {
    const failing: RequestFn = async () => {
      throw new HttpError(500, "Internal", null);
    };
    const offline: RequestFn = async () => {
      throw new TypeError("Failed to fetch");
    };
    await expect(fetchSignupStatus(failing)).resolves.toBeNull();
    await expect(fetchSignupStatus(offline)).resolves.toBeNull();
  });
});

describe("joining the waitlist", () => {
  it("posts the trimmed address and the reason", async () => {
    const calls: unknown[][] = [];
    await joinWaitlist("  ada@example.org ", "invite", async (...args) => {
      calls.push(args);
      return { ok: true };
    });
    expect(calls).toEqual([["POST", "/signup/waitlist", { email: "ada@example.org", reason: "invite" }]]);
  });

  it("throws the service's refusal with its status", async () => {
    const refuse: RequestFn = async () => {
      throw new HttpError(503, "Service Unavailable", { error: "waitlist_full" });
    };
    await expect(joinWaitlist("ada@example.org", "capacity", refuse)).rejects.toMatchObject({ status: 503 });
  });
});
