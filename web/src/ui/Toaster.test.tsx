// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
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
