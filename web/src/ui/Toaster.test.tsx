// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { offerUndo, undoLast } from "../core/data/undo";
import { Toaster } from "./Toaster";
import { isToastShown, toast } from "./toast";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Toaster", () => {
  it("shows tone, title, description and a Dismiss button, announced politely", () => {
    render(<Toaster />);
    act(() => {
      toast({ title: "Couldn’t save", description: "Disk full.\nTry again.", tone: "danger" });
      toast({ title: "Saved", tone: "success" });
    });
    expect(document.querySelector(".ui-toaster")!.getAttribute("aria-live")).toBe("polite");
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain("Couldn’t save");
    expect(alert.querySelector(".ui-toast__description")!.textContent).toBe("Disk full.\nTry again.");
    const status = screen.getByRole("status");
    fireEvent.click(status.querySelector('button[aria-label="Dismiss"]')!);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("dismisses the toast before running its action", () => {
    render(<Toaster />);
    let id = 0;
    const run = vi.fn(() => expect(isToastShown(id)).toBe(false));
    act(() => void (id = toast({ title: "Task completed", action: { label: "Undo", run } })));
    act(() => fireEvent.click(screen.getByRole("button", { name: "Undo" })));
    expect(run).toHaveBeenCalledTimes(1);
    expect(screen.queryByText("Task completed")).toBeNull();
  });

  it("pauses while hovered", () => {
    render(<Toaster />);
    act(() => void toast("Hovered"));
    const strip = screen.getByRole("status");
    act(() => vi.advanceTimersByTime(4000));
    fireEvent.pointerEnter(strip);
    act(() => vi.advanceTimersByTime(10_000));
    expect(screen.queryByText("Hovered")).not.toBeNull();
    fireEvent.pointerLeave(strip);
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByText("Hovered")).toBeNull();
  });
});

describe("undo offers", () => {
  it("show as toasts with Undo while the toaster is mounted", async () => {
    const { unmount } = render(<Toaster />);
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
