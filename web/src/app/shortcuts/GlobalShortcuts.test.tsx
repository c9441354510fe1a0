// @vitest-environment jsdom
// The global shortcut host: go-to sequences, overlays, Escape, and the list
// and board keys over rows and cards laid out on the page.
import { act, cleanup, render } from "@testing-library/react";
import { useEffect } from "react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetShortcutsForTests } from "../../lib/keymap/dispatcher";
import { overlays, resetOverlaysForTests } from "../overlays/overlays";
import { GlobalShortcuts, type GlobalShortcutsProps, type PickAccess } from "./GlobalShortcuts";

let path = "";
function Probe() {
  const { pathname } = useLocation();
  useEffect(() => {
    path = pathname;
  });
  return null;
}

function mount(props: Partial<GlobalShortcutsProps> = {}) {
  return render(
    <MemoryRouter initialEntries={["/today"]}>
      <GlobalShortcuts adhd={false} {...props} />
      <Probe />
    </MemoryRouter>,
  );
}

function press(key: string, init: { ctrl?: boolean; shift?: boolean; code?: string } = {}): KeyboardEvent {
  const code = init.code ?? (/^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}` : /^\d$/.test(key) ? `Digit${key}` : key);
  const event = new KeyboardEvent("keydown", {
    key,
    code,
    ctrlKey: init.ctrl ?? false,
    shiftKey: init.shift ?? false,
    bubbles: true,
    cancelable: true,
  });
  act(() => void (document.activeElement ?? document.body).dispatchEvent(event));
  return event;
}

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Gives an element a layout box (jsdom lays nothing out). */
function place(el: Element, box: Box | null): void {
  const rect = box
    ? { ...box, x: box.left, y: box.top, right: box.left + box.width, bottom: box.top + box.height, toJSON: () => box }
    : { left: 0, top: 0, width: 0, height: 0, x: 0, y: 0, right: 0, bottom: 0, toJSON: () => null };
  Object.defineProperty(el, "getBoundingClientRect", { value: () => rect, configurable: true });
  Object.defineProperty(el, "getClientRects", { value: () => (box ? [rect] : []), configurable: true });
}

/** A list of rows, 40 px apart, each with a focusable check button. */
function rows(ids: string[], { keysList = true } = {}): HTMLElement[] {
  document.body.innerHTML = `<main><div ${keysList ? "data-keys-list" : ""}>${ids
    .map((id) => `<div data-task-row="${id}" tabindex="0"><button>check</button></div>`)
    .join("")}</div></main>`;
  const els = [...document.querySelectorAll<HTMLElement>("[data-task-row]")];
  els.forEach((el, i) => place(el, { left: 0, top: i * 40, width: 300, height: 40 }));
  return els;
}

const focused = () => document.activeElement?.closest("[data-task-row], [data-card]")?.getAttribute("data-task-row") ??
  document.activeElement?.closest("[data-card]")?.getAttribute("data-card") ?? null;

function setPlatform(platform: string): void {
  Object.defineProperty(window.navigator, "platform", { value: platform, configurable: true });
}

beforeEach(() => {
  setPlatform("Linux x86_64");
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  resetShortcutsForTests();
  resetOverlaysForTests();
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("going places", () => {
  it.each([
    ["h", "/home"],
    ["i", "/inbox"],
    ["t", "/today"],
    ["u", "/upcoming"],
    ["r", "/recurring"],
    ["c", "/calendar"],
    ["n", "/notes"],
    ["g", "/graph"],
    ["b", "/board/all"],
    ["s", "/settings"],
    ["p", "/progress"],
    ["m", "/metrics"],
  ])("g %s goes to %s", (key, target) => {
    mount();
    press("g");
    press(key);
    expect(path).toBe(target);
  });

  it("goes to Focus and asks what next only in ADHD mode", () => {
    const whatNext = vi.fn();
    const view = mount({ whatNext });
    press("g");
    expect(press("f").defaultPrevented).toBe(false);
    expect(path).toBe("/today");
    expect(press("w").defaultPrevented).toBe(false);
    expect(whatNext).not.toHaveBeenCalled();
    view.unmount();
    mount({ adhd: true, whatNext });
    press("g");
    press("f");
    expect(path).toBe("/focus");
    press("w");
    expect(whatNext).toHaveBeenCalledTimes(1);
  });
});

describe("overlays and actions", () => {
  it("toggles the palette, opens the new-task dialog and the sheet", () => {
    mount();
    press("k", { ctrl: true });
    expect(overlays().palette).toEqual({ page: "main", taskId: null });
    press("k", { ctrl: true });
    expect(overlays().palette).toBeNull();
    press("c");
    expect(overlays().newTask).toBe("");
    press("?", { shift: true, code: "Slash" });
    expect(overlays().sheet).toBe(true);
    expect(document.querySelector('[role="dialog"][aria-label="Keyboard shortcuts"]')).not.toBeNull();
  });

  it("undoes, declining when there is nothing to undo", () => {
    const undo = vi.fn(() => true);
    const view = mount({ undo });
    expect(press("z", { ctrl: true }).defaultPrevented).toBe(true);
    expect(undo).toHaveBeenCalledTimes(1);
    view.unmount();
    mount({ undo: () => false });
    expect(press("z", { ctrl: true }).defaultPrevented).toBe(false);
  });

  it("creates a note only when it can", () => {
    const view = mount();
    expect(press("n", { ctrl: true, code: "KeyN" }).defaultPrevented).toBe(false);
    view.unmount();
    const newNote = vi.fn();
    mount({ newNote });
    const e = new KeyboardEvent("keydown", { key: "n", code: "KeyN", ctrlKey: true, altKey: true, bubbles: true, cancelable: true });
    act(() => void document.body.dispatchEvent(e));
    expect(newNote).toHaveBeenCalledTimes(1);
  });

  it("focuses and selects the first visible search field in main", () => {
    mount();
    expect(press("/").defaultPrevented).toBe(false);
    document.body.innerHTML =
      '<input type="search" id="outside"><main><input type="search" id="hidden" value="a"><input type="search" id="shown" value="abc"></main>';
    place(document.getElementById("outside")!, { left: 0, top: 0, width: 100, height: 20 });
    place(document.getElementById("hidden")!, null);
    place(document.getElementById("shown")!, { left: 0, top: 0, width: 100, height: 20 });
    expect(press("/").defaultPrevented).toBe(true);
    const shown = document.getElementById("shown") as HTMLInputElement;
    expect(document.activeElement).toBe(shown);
    expect([shown.selectionStart, shown.selectionEnd]).toEqual([0, 3]);
    // Typing "/" into the field now types a slash.
    expect(press("/").defaultPrevented).toBe(false);
  });
});

describe("Escape", () => {
  const picks = (n: number): PickAccess & { cleared: number } => {
    const p = { count: () => n, clear: () => void (p.cleared++, (n = 0)), add: () => undefined, cleared: 0 };
    return p;
  };

  it("leaves an input, but not a textarea", () => {
    mount();
    document.body.innerHTML = "<input><textarea></textarea>";
    document.querySelector("input")!.focus();
    expect(press("Escape").defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(document.body);
    document.querySelector("textarea")!.focus();
    expect(press("Escape").defaultPrevented).toBe(false);
    expect(document.activeElement?.tagName).toBe("TEXTAREA");
  });

  it("drops the pick first, then leaves the focused row, then declines", () => {
    const p = picks(2);
    mount({ picks: p });
    const [row] = rows(["a", "b"]);
    row!.querySelector("button")!.focus();
    expect(press("Escape").defaultPrevented).toBe(true);
    expect(p.cleared).toBe(1);
    expect(focused()).toBe("a");
    expect(press("Escape").defaultPrevented).toBe(true);
    expect(focused()).toBeNull();
    expect(press("Escape").defaultPrevented).toBe(false);
  });
});

describe("list keys", () => {
  it("moves through rows, clamped at the ends", () => {
    mount();
    rows(["a", "b", "c"]);
    press("j");
    expect(focused()).toBe("a");
    press("j");
    press("ArrowDown");
    press("j");
    expect(focused()).toBe("c");
    press("k");
    press("ArrowUp");
    press("k");
    expect(focused()).toBe("a");
  });

  it("skips rows without a layout box, and arrow keys wait for a keyboard list", () => {
    mount();
    const [a, b] = rows(["a", "b", "c"], { keysList: false });
    place(a!, null);
    expect(press("ArrowDown").defaultPrevented).toBe(false);
    expect(focused()).toBeNull();
    press("j");
    expect(focused()).toBe("b");
    press("ArrowDown");
    expect(focused()).toBe("c");
    expect(b).toBeTruthy();
  });

  it("moves a card within its column, and sideways to the vertically closest card", () => {
    mount();
    document.body.innerHTML = `<main>
      <div data-card-list="todo"><div data-card="t1" tabindex="0"></div><div data-card="t2" tabindex="0"></div></div>
      <div data-card-list="doing"><div data-card="d1" tabindex="0"></div><div data-card="d2" tabindex="0"></div><div data-card="d3" tabindex="0"></div></div>
      <div data-card-list="done"><div data-card="x1" tabindex="0"></div></div></main>`;
    const at = (id: string, left: number, top: number, height = 60) =>
      place(document.querySelector(`[data-card="${id}"]`)!, { left, top, width: 200, height });
    at("t1", 0, 0);
    at("t2", 0, 70);
    at("d1", 220, 0);
    at("d2", 220, 70);
    at("d3", 220, 140);
    at("x1", 440, 0);
    (document.querySelector('[data-card="t2"]') as HTMLElement).focus();
    press("j");
    expect(focused()).toBe("t2");
    press("l");
    expect(focused()).toBe("d2");
    press("j");
    expect(focused()).toBe("d3");
    press("ArrowRight");
    expect(focused()).toBe("x1");
    expect(press("ArrowRight").defaultPrevented).toBe(true);
    expect(focused()).toBe("x1");
    press("h");
    expect(focused()).toBe("d1");
    // Sideways keys do nothing on a row.
    rows(["a"]);
    (document.querySelector("[data-task-row]") as HTMLElement).focus();
    expect(press("l").defaultPrevented).toBe(false);
  });

  it("picks the old and the new row on Shift+J and Shift+ArrowUp", () => {
    const added: [string[], string][] = [];
    mount({ picks: { count: () => added.length, clear: () => undefined, add: (ids, anchor) => void added.push([[...ids], anchor]) } });
    const [a] = rows(["a", "b", "c"]);
    a!.focus();
    press("J", { shift: true, code: "KeyJ" });
    press("ArrowUp", { shift: true });
    expect(added).toEqual([
      [["a", "b"], "a"],
      [["b", "a"], "b"],
    ]);
    expect(focused()).toBe("a");
  });

  it("acts on the focused row's task and declines without one", () => {
    const tasks = {
      open: vi.fn(),
      schedule: vi.fn(),
      rename: vi.fn(),
      toggle: vi.fn(),
      priority: vi.fn(),
      size: vi.fn(),
    };
    mount({ tasks });
    rows(["a", "b"]);
    expect(press("x").defaultPrevented).toBe(false);
    (document.querySelectorAll("[data-task-row]")[1] as HTMLElement).focus();
    press("Enter");
    press("d");
    press("e");
    press(" ", { code: "Space" });
    press("3");
    press("s");
    expect(tasks.open).toHaveBeenCalledWith("b");
    expect(tasks.schedule).toHaveBeenCalledWith("b");
    expect(tasks.rename).toHaveBeenCalledWith("b", expect.anything());
    expect(tasks.toggle).toHaveBeenCalledWith("b");
    expect(tasks.priority).toHaveBeenCalledWith("b", 3);
    expect(tasks.size).toHaveBeenCalledWith("b");
    // No action given: the key is left to the page.
    expect(press("t").defaultPrevented).toBe(false);
  });

  it("opens the palette's move step for the focused task", () => {
    mount();
    const [, b] = rows(["a", "b"]);
    b!.focus();
    press("m");
    expect(overlays().palette).toEqual({ page: "move", taskId: "b" });
  });

  it.each([
    // [key, action, the task pressed on, the list after the action, focus afterwards]
    ["x", "toggle", "b", ["a", "c", "b"], "b"],
    ["x", "toggle", "b", ["a", "c"], "c"],
    ["3", "priority", "a", ["b", "c", "a"], "a"],
    ["Delete", "remove", "b", ["a", "c"], "c"],
    ["t", "today", "b", ["a", "c", "b"], "c"],
    ["Backspace", "remove", "c", ["a", "b"], "b"],
    ["Backspace", "remove", "a", [], null],
  ] as const)("after %s (%s) on %s with the list becoming %o, the focus goes to %s", (key, action, start, after, expected) => {
    const run = vi.fn(() => void rows([...after]));
    mount({ tasks: { [action]: run } });
    rows(["a", "b", "c"]);
    (document.querySelector(`[data-task-row="${start}"]`) as HTMLElement).focus();
    press(key);
    expect(run).toHaveBeenCalled();
    expect(focused()).toBeNull();
    act(() => void vi.advanceTimersByTime(16 + 30));
    expect(focused()).toBe(expected);
  });

  it("waits for a list that re-renders late, and gives up once the focus moved on", () => {
    mount({ tasks: { toggle: () => void setTimeout(() => rows(["a", "c"]), 900) } });
    rows(["a", "b", "c"]);
    (document.querySelector('[data-task-row="b"]') as HTMLElement).focus();
    press("x");
    act(() => void vi.advanceTimersByTime(1000));
    expect(focused()).toBe("c");
    cleanup();
    resetShortcutsForTests();

    mount({ tasks: { toggle: () => void setTimeout(() => rows(["a", "c"]), 900) } });
    rows(["a", "b", "c"]);
    (document.querySelector('[data-task-row="b"]') as HTMLElement).focus();
    press("x");
    const other = document.createElement("input");
    document.body.append(other);
    act(() => void other.focus());
    act(() => void vi.advanceTimersByTime(1000));
    expect(document.activeElement).not.toBe(document.querySelector('[data-task-row="c"]'));
  });

  it("leaves the focus alone when something else took it", () => {
    const other = document.createElement("button");
    mount({
      tasks: {
        toggle: () => {
          rows(["a"]);
          document.body.append(other);
          other.focus();
        },
      },
    });
    rows(["a"]);
    (document.querySelector("[data-task-row]") as HTMLElement).focus();
    press("x");
    act(() => void vi.advanceTimersByTime(100));
    expect(document.activeElement).toBe(other);
  });

  it("reports a failed action without throwing into the key handler", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    mount({ tasks: { toggle: () => Promise.reject(new Error("offline")) } });
    rows(["a"]);
    (document.querySelector("[data-task-row]") as HTMLElement).focus();
    expect(press("x").defaultPrevented).toBe(true);
    await act(async () => void (await Promise.resolve()));
    expect(error).toHaveBeenCalledWith("Hollyvane: task action failed", expect.any(Error));
    error.mockRestore();
  });
});
