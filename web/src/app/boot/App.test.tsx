// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../../core/api/errors";
import { readMe, type Me } from "../../core/api/service";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { MemoryStore } from "../../core/data/testSupport";
import { App } from "./App";
import { BootSkeleton } from "./BootSkeleton";
import type { BootDeps } from "./boot";
import { OFFLINE_START_MESSAGE } from "./states";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function deps(me: BootDeps["me"], openEngine: BootDeps["openEngine"] = damaged): () => BootDeps {
  const built: BootDeps = {
    shell: null,
    api: { base: "/api" },
    carryOver: async () => undefined,
    me,
    meLimitMs: 8000,
    probe: async () => ({ account: null, epoch: null }),
    openEngine,
    openBodies: async () => null,
    openAttachments: async () => null,
  };
  return () => built;
}

/** Boot reads local databases first; a busy machine may take a while. */
// Generous: the boot path imports the whole frame, slow on a loaded machine.
const WAIT = { timeout: 15_000 };

async function damaged(): Promise<RecordEngine> {
  throw new Error("the local database is damaged");
}

const fresh = () => RecordEngine.open(new MemoryStore(), offlineTransport, "d");

describe("BootSkeleton", () => {
  it("shows nothing for the first 300 ms, then the frame's placeholder", () => {
    vi.useFakeTimers();
    const { container } = render(<BootSkeleton />);
    expect(container.innerHTML).toBe("");
    act(() => void vi.advanceTimersByTime(299));
    expect(container.innerHTML).toBe("");
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.getByText("Opening Hollyvane…")).toBeTruthy();
    expect(container.querySelector("[aria-busy='true']")).not.toBeNull();
  });
});

describe("App", () => {
  it("shows the start error with the failure, and tries again on request", async () => {
    const me = vi.fn<() => Promise<Me>>(async () => {
      throw new HttpError(401, "", { error: "unauthorized" });
    });
    me.mockImplementationOnce(async () => readMe({ user: { id: "a", email: "a@example.com" } }));
    render(<App deps={deps(me)} />);
    expect(await screen.findByText("Hollyvane couldn’t start", undefined, WAIT)).toBeTruthy();
    expect(screen.getByText("the local database is damaged")).toBeTruthy();
    await waitFor(() => expect(document.documentElement.dataset.boot).toBe("error"));
    await userEvent.setup().click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("link", { name: "Sign in with Google" }, WAIT)).toBeTruthy();
    expect(me).toHaveBeenCalledTimes(2);
    await waitFor(() => expect(document.documentElement.dataset.boot).toBe("login"));
  });

  it("waits for a connection and tries again when the browser comes back online", async () => {
    const me = vi.fn(async () => {
      throw new TypeError("fetch failed");
    });
    localStorage.clear();
    render(<App deps={deps(me, fresh)} />);
    expect(await screen.findByText("Waiting for a connection", undefined, WAIT)).toBeTruthy();
    expect(screen.getByText(OFFLINE_START_MESSAGE)).toBeTruthy();
    me.mockImplementation(async () => {
      throw new HttpError(426, "", { error: "update_required" });
    });
    act(() => void window.dispatchEvent(new Event("online")));
    expect(await screen.findByText("Update Hollyvane", undefined, WAIT)).toBeTruthy();
    expect(screen.getByRole("link", { name: /Download the latest version/ }).getAttribute("href")).toBe("https://hollyvane.app/download/");
  });

  it("shows sign-in with the deleted-account note", async () => {
    localStorage.clear();
    render(<App deps={deps(async () => Promise.reject(new HttpError(401, "", { error: "account_deleted" })))} />);
    expect(await screen.findByText(/This Hollyvane account was deleted/, undefined, WAIT)).toBeTruthy();
  });
});
