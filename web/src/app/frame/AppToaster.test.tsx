// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { offerUndo, undoLast } from "../../core/data/undo";
import { AppToaster } from "./AppToaster";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("undo offers", () => {
  it("show as toasts with Undo while the toaster is mounted", async () => {
    const { unmount } = render(<AppToaster />);
    const undo = vi.fn();
    act(() => void offerUndo("Renamed task", undo, { description: "“Old” → “New”" }));
    expect(screen.getByRole("status").textContent).toContain("Renamed task");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Undo" })));
    expect(undo).toHaveBeenCalledTimes(1);

    act(() => void offerUndo("Completed task", undo));
    let done = false;
    await act(async () => {
      done = undoLast();
    });
    expect(done).toBe(true);
    expect(undo).toHaveBeenCalledTimes(2);
    expect(screen.getByRole("status").textContent).toContain("Undone: Completed task");
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.queryByRole("status")).toBeNull();

    // A timed-out offer can no longer be undone from the keyboard.
    act(() => void offerUndo("Moved task", undo));
    act(() => vi.advanceTimersByTime(10_000));
    expect(undoLast()).toBe(false);

    unmount();
    act(() => void offerUndo("Without a toaster", undo));
    expect(undoLast()).toBe(false);
  });
});
