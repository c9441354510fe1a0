// @vitest-environment jsdom
// The overlays store and the open task's id.
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  closeNewTask,
  closePalette,
  closeSheet,
  openNewTask,
  openPalette,
  openSheet,
  overlays,
  resetOverlaysForTests,
  subscribeOverlays,
  togglePalette,
} from "./overlays";
import { clearTicketId, setTicketId, subscribeTicket, ticketId } from "./ticket";

afterEach(() => {
  resetOverlaysForTests();
  clearTicketId();
  document.body.innerHTML = "";
});

describe("the palette's subject task", () => {
  it.each([
    // [markup, focused selector, ticket, expected task]
    ['<div data-task-row="t1" tabindex="0"><button>x</button></div>', "button", null, "t1"],
    ['<div data-card="c1" tabindex="0"></div>', "[data-card]", null, "c1"],
    ['<div data-task-row="t1" tabindex="0"></div>', "[data-task-row]", "open", "open"],
    ['<div data-task-row="" tabindex="0"></div>', "[data-task-row]", null, null],
    ['<button id="b">x</button>', "#b", null, null],
  ])("%s focused at %s with ticket %s → %s", (html, focus, ticket, expected) => {
    document.body.innerHTML = html;
    (document.querySelector(focus) as HTMLElement).focus();
    if (ticket) setTicketId(ticket);
    openPalette();
    expect(overlays().palette).toEqual({ page: "main", taskId: expected });
  });

  it("opens on a step", () => {
    openPalette("move");
    expect(overlays().palette?.page).toBe("move");
  });
});

describe("overlays", () => {
  it("toggles the palette, and the sheet and new-task dialog close it", () => {
    togglePalette();
    expect(overlays().palette).not.toBeNull();
    togglePalette();
    expect(overlays().palette).toBeNull();

    openPalette();
    openSheet();
    expect(overlays()).toMatchObject({ palette: null, sheet: true });
    closeSheet();
    expect(overlays().sheet).toBe(false);

    openPalette();
    openNewTask("Buy milk", { projectId: "p1" });
    expect(overlays()).toMatchObject({ palette: null, newTask: "Buy milk", newTaskContext: { projectId: "p1" } });
    closeNewTask();
    expect(overlays()).toMatchObject({ newTask: null, newTaskContext: null });

    openNewTask();
    expect(overlays()).toMatchObject({ newTask: "", newTaskContext: null });
  });

  it("notifies subscribers with a new state object per change, and not for no-ops", () => {
    const listener = vi.fn();
    const off = subscribeOverlays(listener);
    const before = overlays();
    closePalette();
    closeSheet();
    closeNewTask();
    expect(listener).not.toHaveBeenCalled();
    openSheet();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(overlays()).not.toBe(before);
    off();
    closeSheet();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe("the open task", () => {
  it("sets, reads, clears and notifies", () => {
    const listener = vi.fn();
    const off = subscribeTicket(listener);
    setTicketId("t1");
    setTicketId("t1");
    expect(ticketId()).toBe("t1");
    clearTicketId();
    expect(ticketId()).toBeNull();
    expect(listener).toHaveBeenCalledTimes(2);
    off();
  });
});
