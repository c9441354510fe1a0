// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RecordEngine } from "../../core/data/engine";
import { MOVE_LEFT_KEY } from "./arrival";
import { MoveDialog, OFFER_SKIP_AFTER_MS } from "./MoveDialog";
import { changeSyncState } from "../../core/sync/state";

function fakeEngine(pending: () => number, lastError: string | null = null): RecordEngine {
  const engine = { pendingCount: pending, requestSync: vi.fn() } as unknown as RecordEngine;
  changeSyncState(engine, { lastError });
  return engine;
}

beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the move dialog", () => {
  it("tells where the service went, and offers the way there to a tab that just came back", async () => {
    sessionStorage.setItem(MOVE_LEFT_KEY, String(Date.now() - 60_000));
    render(<MoveDialog address="https://new.example.com" engine={fakeEngine(() => 0)} bodies={null} attachments={null} />);
    expect(screen.getByText("Hollyvane has moved")).toBeTruthy();
    expect(screen.getByText(/It now lives at new\.example\.com\./)).toBeTruthy();
    expect(screen.getByText("Saving your changes first…")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(screen.getByText("All saved.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Open new.example.com" })).toBeTruthy();
  });

  it("waits as long as changes are pending, and offers leaving without them only after 20 s and a second step", async () => {
    let pending = 4;
    const engine = fakeEngine(() => pending, "quota");
    render(<MoveDialog address="https://new.example.com" engine={engine} bodies={null} attachments={null} />);
    await act(() => vi.advanceTimersByTimeAsync(OFFER_SKIP_AFTER_MS - 1000));
    expect(screen.queryByText(/Some changes haven’t reached the server yet/)).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(
      screen.getByText("Some changes haven’t reached the server yet (quota). Keeping this page open lets them try again."),
    ).toBeTruthy();
    expect(engine.requestSync).toHaveBeenCalled();
    await act(async () => screen.getByRole("button", { name: "Go without them…" }).click());
    expect(screen.getByText(/won’t be at new\.example\.com/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Go anyway" })).toBeTruthy();
    pending = 0;
  });

  it("says so when offline with changes waiting", async () => {
    const online = vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    render(<MoveDialog address="https://new.example.com" engine={fakeEngine(() => 2)} bodies={null} attachments={null} />);
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(screen.getByText(/You’re offline\. Your changes are safe on this device/)).toBeTruthy();
    online.mockRestore();
  });
});
