// @vitest-environment jsdom
// The update banner: when it comes in, that it stays once in, and its
// restart control asking first when changes haven't reached the server.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setUpdateGuard } from "../../../features/updates";
import { fakeShell, readyUpdater, resetUpdaterForTests, type FakeShell } from "../../../features/updates/testing/shell";
import { UpdateBanner } from "./UpdateBanner";
import { UPDATE_DISMISS_KEY } from "./updateBanner";

beforeEach(() => {
  sessionStorage.clear();
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  resetUpdaterForTests();
  vi.useRealTimers();
});

const banner = () => document.querySelector("[data-banner=update]");
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const press = (target: Element | Window = window) => fireEvent.keyDown(target, { key: "a" });

async function showReady(): Promise<FakeShell> {
  render(<UpdateBanner />);
  const shell = await act(() => readyUpdater(fakeShell("0.7.0")));
  return shell;
}

describe("the update banner", () => {
  it("comes in 4 s after the release is ready and 4 s after the last key, then stays", async () => {
    await showReady();
    await wait(3_000);
    press();
    await wait(1_000);
    expect(banner()).toBeNull();
    await wait(3_000);
    expect(banner()?.textContent).toContain("Hollyvane 0.7.0 is ready.");
    press();
    await wait(100);
    expect(banner()).not.toBeNull();
  });

  it("dismissed, stays away for this session", async () => {
    await showReady();
    await wait(4_000);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(banner()).toBeNull();
    expect(sessionStorage.getItem(UPDATE_DISMISS_KEY)).toBe("0.7.0");
  });

  it.each([
    [1, "1 change hasn’t"],
    [3, "3 changes haven’t"],
  ])("with %i change(s) the service hasn't received, restarting waits for “Restart anyway”", async (unsynced, start) => {
    const flush = vi.fn(async () => unsynced);
    const removeGuard = setUpdateGuard({ flush });
    const shell = await showReady();
    await wait(4_000);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Restart to update" })));

    const dialog = screen.getByRole("dialog", { name: "Restart now?" });
    expect(dialog.textContent).toContain(
      `${start} reached the server yet. They’re saved on this computer and sync after Hollyvane restarts.`,
    );
    expect(shell.installs).toEqual([]);
    // Keys in the confirmation neither hide the banner nor close it.
    press(dialog);
    await wait(100);
    expect(screen.getByRole("dialog", { name: "Restart now?" })).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "Restart to update" })).toBeTruthy();
    expect([shell.installs, shell.relaunches]).toEqual([[], 0]);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Restart to update" })));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Restart anyway" })));
    expect(flush).toHaveBeenCalledTimes(3);
    expect([shell.installs, shell.relaunches]).toEqual([["0.7.0"], 1]);
    removeGuard();
  });
});
