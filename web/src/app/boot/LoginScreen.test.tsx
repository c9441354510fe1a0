// @vitest-environment jsdom
// The sign-in page: error texts by sign-up status, the waitlist form and the
// sign-in link's attribution.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../../core/api/errors";
import type { SignupStatus, WaitlistReason } from "../../core/api/signup";
import { ATTRIBUTION_KEY } from "./attribution";
import { LoginScreen } from "./LoginScreen";

const OPEN: SignupStatus = { mode: "open", accepting: true, reason: null };
const ALLOWLIST: SignupStatus = { mode: "allowlist", accepting: true, reason: null };

function visit(search: string) {
  window.history.replaceState(null, "", `/${search}`);
}

async function show(status: SignupStatus | null, join = vi.fn(async (_e: string, _r: WaitlistReason): Promise<void> => undefined)) {
  const fetchSignupStatus = vi.fn(async () => status);
  render(<LoginScreen fetchSignupStatus={fetchSignupStatus} joinWaitlist={join} />);
  await act(async () => undefined);
  return { fetchSignupStatus, join };
}

const form = () => screen.queryByRole("form", { name: "Waitlist" });

beforeEach(() => visit(""));
afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

describe("the sign-in page", () => {
  it("explains not_invited by the service's sign-up mode", async () => {
    visit("?login_error=not_invited");
    await show(OPEN);
    expect(screen.getByText(/can’t be used for a new Hollyvane account/)).toBeTruthy();
    expect(form()).toBeNull();
    cleanup();

    await show(ALLOWLIST);
    expect(screen.getByText(/New accounts are by invitation for now/)).toBeTruthy();
    expect(form()).toBeTruthy();
    // The error already invites to the waitlist, so the form has no heading of its own.
    expect(screen.queryByRole("heading", { name: "Join the waitlist" })).toBeNull();
    expect(screen.getByText("Already have an account?")).toBeTruthy();
  });

  it("reads not_invited as an invitation while the status is unknown, and asks for it once", async () => {
    visit("?login_error=not_invited");
    const { fetchSignupStatus } = await show(null);
    expect(screen.getByText(/New accounts are by invitation/)).toBeTruthy();
    expect(form()).toBeTruthy();
    expect(fetchSignupStatus).toHaveBeenCalledTimes(1);
  });

  it("shows an unlisted code as a problem, and ignores a code that is not plain", async () => {
    visit("?login_error=foo");
    await show(null);
    expect(screen.getByRole("alert").textContent).toBe("Sign-in didn’t finish (foo). Try again.");
    cleanup();
    visit("?login_error=%3Cb%3Ehi%3C%2Fb%3E");
    await show(null);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByText(/Sign-in didn’t finish/)).toBeNull();
  });

  it("offers the waitlist link by the status, and opens the form with its heading", async () => {
    await show(OPEN);
    expect(screen.getByText(/creates your Hollyvane account/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Google says sign-in is unavailable? Join the waitlist" }));
    expect(screen.getByRole("heading", { name: "Can’t get past Google’s sign-in?" })).toBeTruthy();
    expect(screen.queryByText(/creates your Hollyvane account/)).toBeNull();
    cleanup();

    await show({ mode: "open", accepting: false, reason: "paused" });
    fireEvent.click(screen.getByRole("button", { name: "New here? Join the waitlist" }));
    expect(screen.getByRole("heading", { name: "We’re at capacity for now" })).toBeTruthy();
    cleanup();

    await show(ALLOWLIST);
    expect(screen.queryByRole("button", { name: /Join the waitlist/ })).toBeNull();
    expect(screen.getByText("Sign in with the Google account you were invited with.")).toBeTruthy();
  });

  it("refuses a bad address locally and sends nothing", async () => {
    visit("?login_error=capacity");
    const { join } = await show(OPEN);
    const input = screen.getByLabelText("Your email");
    for (const bad of ["ada lovelace@example.org", "ada@example"]) {
      fireEvent.change(input, { target: { value: bad } });
      fireEvent.click(screen.getByRole("button", { name: "Join the waitlist" }));
      expect(screen.getByRole("alert").textContent).toBe("That doesn’t look like an email address.");
      expect(input.getAttribute("aria-invalid")).toBe("true");
    }
    expect(join).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "ada@example.org" } });
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("keeps the form and the address when the waitlist is full, then succeeds", async () => {
    visit("?login_error=signup_paused");
    const join = vi.fn(async (_e: string, _r: WaitlistReason) => {
      if (join.mock.calls.length === 1) throw new HttpError(503, "Service Unavailable", null);
    });
    await show(OPEN, join);
    const input = screen.getByLabelText("Your email") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "ada@example.org" } });
    fireEvent.click(screen.getByRole("button", { name: "Join the waitlist" }));
    await act(async () => undefined);
    expect(screen.getByRole("alert").textContent).toBe("The waitlist is full right now. Please try again later.");
    expect(input.value).toBe("ada@example.org");
    expect(join).toHaveBeenLastCalledWith("ada@example.org", "paused");

    fireEvent.click(screen.getByRole("button", { name: "Join the waitlist" }));
    await act(async () => undefined);
    expect(form()).toBeNull();
    expect(document.querySelector(".waitlist__done")?.textContent).toBe(
      "You’re on the list. We’ll email ada@example.org when there’s room. Nothing else to do for now.",
    );
  });

  it("carries the session's attribution on the sign-in link, utm_source first", async () => {
    sessionStorage.setItem(ATTRIBUTION_KEY, JSON.stringify({ gclid: "g-1", utm_source: "news letter" }));
    await show(null);
    const link = screen.getByRole("link", { name: "Sign in with Google" });
    expect(link.getAttribute("href")).toBe("/api/auth/google/start?utm_source=news+letter&gclid=g-1");
  });

  it("sets the login flag while shown", async () => {
    await show(null);
    expect(document.documentElement.hasAttribute("data-login")).toBe(true);
    cleanup();
    expect(document.documentElement.hasAttribute("data-login")).toBe(false);
  });
});
