// @vitest-environment jsdom
// The window dispatcher: phases, scopes and their ranks, typing fields,
// dialogs, keys owned by controls, layouts and platforms, and the hook.
import { act, render } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { matchesShortcut, registerShortcut, resetShortcutsForTests, type ShortcutHandler } from "./dispatcher";
import { shortcutLabel } from "./index";
import type { ShortcutId } from "./table";
import { useShortcut } from "./useShortcut";

function setPlatform(platform: string): void {
  Object.defineProperty(window.navigator, "platform", { value: platform, configurable: true });
}

interface KeyInit {
  code?: string;
  ctrl?: boolean;
  meta?: boolean;
  alt?: boolean;
  shift?: boolean;
  composing?: boolean;
  altGraph?: boolean;
}

const CODES: Record<string, string> = { " ": "Space", "/": "Slash", "?": "Slash" };

/** Presses a key on the target (default: the focused element), as a browser would. */
function press(key: string, init: KeyInit = {}, target: EventTarget = document.activeElement ?? document.body): KeyboardEvent {
  const code = init.code ?? CODES[key] ?? (/^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}` : /^\d$/.test(key) ? `Digit${key}` : key);
  const event = new KeyboardEvent("keydown", {
    key,
    code,
    ctrlKey: init.ctrl ?? false,
    metaKey: init.meta ?? false,
    altKey: init.alt ?? false,
    shiftKey: init.shift ?? false,
    isComposing: init.composing ?? false,
    bubbles: true,
    cancelable: true,
  });
  if (init.altGraph) Object.defineProperty(event, "getModifierState", { value: (m: string) => m === "AltGraph" });
  target.dispatchEvent(event);
  return event;
}

/** Registers handlers that log their ids; `decline` ids return false. */
function log(ids: ShortcutId[], decline: ShortcutId[] = []): { calls: string[]; off: () => void } {
  const calls: string[] = [];
  const offs = ids.map((id, i) =>
    registerShortcut({
      id,
      handler: () => {
        calls.push(`${id}#${i}`);
        return decline.includes(id) ? false : undefined;
      },
    }),
  );
  return { calls, off: () => offs.forEach((o) => o()) };
}

beforeEach(() => {
  setPlatform("Linux x86_64");
  document.body.innerHTML = "";
  vi.useFakeTimers();
});

afterEach(() => {
  resetShortcutsForTests();
  vi.useRealTimers();
});

describe("dispatch", () => {
  it("goes Home on g then h within 1.5 s, and nowhere after a 2 s pause", () => {
    const { calls } = log(["go-home", "go-today"]);
    press("g");
    vi.advanceTimersByTime(1000);
    press("h");
    expect(calls).toEqual(["go-home#0"]);
    press("g");
    vi.advanceTimersByTime(2000);
    const h = press("h");
    expect(calls).toEqual(["go-home#0"]);
    expect(h.defaultPrevented).toBe(false);
  });

  it("drops an unbound prefix and tries the key alone: g then x toggles the focused row", () => {
    const { calls } = log(["go-home", "list.toggle"]);
    press("g");
    const x = press("x");
    expect(calls).toEqual(["list.toggle#1"]);
    expect(x.defaultPrevented).toBe(true);
  });

  it("tries higher scopes first, then the latest registration, moving on when one declines", () => {
    const { calls } = log(["list.today", "calendar.today", "list.today"], ["calendar.today"]);
    press("t");
    expect(calls).toEqual(["calendar.today#1", "list.today#2"]);
  });

  it("follows registrations that come and go between presses", () => {
    const calls: string[] = [];
    const on = (name: string, id: ShortcutId = "list.today") => registerShortcut({ id, handler: () => (calls.push(name), false) });
    const pressed = () => {
      calls.length = 0;
      press("t");
      return [...calls];
    };
    const offA = on("a");
    expect(pressed()).toEqual(["a"]);
    const offB = on("b");
    expect(pressed()).toEqual(["b", "a"]);
    const offCalendar = on("calendar", "calendar.today");
    expect(pressed()).toEqual(["calendar", "b", "a"]);
    offB();
    expect(pressed()).toEqual(["calendar", "a"]);
    on("c");
    expect(pressed()).toEqual(["calendar", "c", "a"]);
    offCalendar();
    offA();
    expect(pressed()).toEqual(["c"]);
    // A handler that registers another while a key runs: the new one waits for the next key.
    registerShortcut({ id: "list.today", handler: () => (calls.push("adder"), on("late"), false) });
    expect(pressed()).toEqual(["adder", "c"]);
    expect(pressed().slice(0, 2)).toEqual(["late", "adder"]);
  });

  it("runs the earlier registration of an id when the later one declines", () => {
    const calls: string[] = [];
    registerShortcut({ id: "new-task", handler: () => void calls.push("first") });
    registerShortcut({ id: "new-task", handler: () => (calls.push("second"), false) });
    press("c");
    expect(calls).toEqual(["second", "first"]);
  });

  it("runs each registration once even when several of its keys match", () => {
    const calls: string[] = [];
    registerShortcut({ id: "graph.zoom-in", handler: () => (calls.push("zoom"), false) });
    press("=");
    expect(calls).toEqual(["zoom"]);
  });

  it("leaves a key alone when every candidate declines", () => {
    log(["new-task"], ["new-task"]);
    expect(press("c").defaultPrevented).toBe(false);
  });

  it("never dispatches shortcuts that components handle themselves", () => {
    const { calls } = log(["board.open", "list.open"]);
    document.body.innerHTML = '<div data-task-row="a" tabindex="0"></div>';
    (document.querySelector("[data-task-row]") as HTMLElement).focus();
    press("Enter");
    expect(calls).toEqual(["list.open#1"]);
  });

  it("treats a throwing handler as having used the key", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const calls: string[] = [];
    registerShortcut({ id: "new-task", handler: () => void calls.push("earlier") });
    registerShortcut({
      id: "new-task",
      handler: () => {
        throw new Error("boom");
      },
    });
    expect(press("c").defaultPrevented).toBe(true);
    expect(calls).toEqual([]);
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it("stops listening once the last registration is gone", () => {
    const { calls, off } = log(["new-task"]);
    off();
    press("c");
    expect(calls).toEqual([]);
    const again = log(["new-task"]);
    press("c");
    expect(again.calls).toEqual(["new-task#0"]);
  });
});

describe("phases", () => {
  it("runs modifier chords in the capture phase, before the page sees them", () => {
    const { calls } = log(["palette"]);
    document.body.innerHTML = "<div><input></div>";
    const input = document.querySelector("input")!;
    const seen = vi.fn();
    input.addEventListener("keydown", seen);
    input.focus();
    const e = press("k", { ctrl: true });
    expect(calls).toEqual(["palette#0"]);
    expect(e.defaultPrevented).toBe(true);
    expect(seen).not.toHaveBeenCalled();
  });

  it("skips single keys that the page already handled, and forgets the pending prefix", () => {
    const { calls } = log(["go-home", "new-task"]);
    document.body.innerHTML = '<div tabindex="0"></div>';
    const div = document.querySelector("div")!;
    div.focus();
    const cancel = (e: Event) => e.preventDefault();
    press("g");
    div.addEventListener("keydown", cancel);
    press("c");
    div.removeEventListener("keydown", cancel);
    press("h");
    expect(calls).toEqual([]);
  });

  it("keeps the two phases' prefixes apart", () => {
    const { calls } = log(["go-home", "palette"]);
    press("g");
    press("k", { ctrl: true });
    press("h");
    expect(calls).toEqual(["palette#1", "go-home#0"]);
  });
});

describe("typing fields and controls", () => {
  beforeEach(() => {
    document.body.innerHTML = '<main><input id="title"><div data-task-row="a" tabindex="0"><button>Done</button></div></main>';
  });

  it("types a c in a task title, opens the palette on Mod+K, and leaves Mod+Z to the field", () => {
    const { calls } = log(["new-task", "palette", "undo", "escape"]);
    document.getElementById("title")!.focus();
    expect(press("c").defaultPrevented).toBe(false);
    press("k", { ctrl: true });
    expect(press("z", { ctrl: true }).defaultPrevented).toBe(false);
    press("Escape");
    expect(calls).toEqual(["palette#1", "escape#3"]);
  });

  it("presses a focused button in a row on Enter instead of opening the task", () => {
    const { calls } = log(["list.open"]);
    document.querySelector("button")!.focus();
    expect(press("Enter").defaultPrevented).toBe(false);
    (document.querySelector("[data-task-row]") as HTMLElement).focus();
    press("Enter");
    expect(calls).toEqual(["list.open#0"]);
  });

  it("keeps sequences working inside controls that own arrow keys", () => {
    document.body.innerHTML = '<div role="listbox" tabindex="0"></div>';
    (document.querySelector("[role=listbox]") as HTMLElement).focus();
    const { calls } = log(["list.down", "go-home"]);
    press("ArrowDown");
    press("j");
    press("g");
    press("h");
    expect(calls).toEqual(["list.down#0", "go-home#1"]);
  });
});

describe("dialogs", () => {
  beforeEach(() => {
    document.body.innerHTML =
      '<main><div id="page" tabindex="0"></div></main><div role="dialog" aria-modal="true"><div id="inside" tabindex="0"></div></div>';
  });

  it("keeps page sequences quiet under a dialog, but Mod+K still toggles the palette", () => {
    const { calls } = log(["go-home", "palette"]);
    (document.getElementById("page") as HTMLElement).focus();
    press("g");
    press("h");
    press("k", { ctrl: true });
    expect(calls).toEqual(["palette#1"]);
  });

  it("lets a registration whose element lies inside the topmost dialog fire", () => {
    const calls: string[] = [];
    registerShortcut({ id: "ticket.complete", handler: () => void calls.push("outside") });
    registerShortcut({
      id: "ticket.complete",
      handler: () => void calls.push("inside"),
      within: { current: document.getElementById("inside") },
    });
    press("Enter", { ctrl: true });
    expect(calls).toEqual(["inside"]);
  });

  it("completes from a text field inside the dialog on Mod+Enter, leaving Enter and Shift+Enter to the field", () => {
    const field = document.createElement("textarea");
    document.getElementById("inside")!.append(field);
    field.focus();
    const calls: string[] = [];
    registerShortcut({
      id: "ticket.complete",
      handler: () => void calls.push("complete"),
      within: { current: document.getElementById("inside") },
    });
    expect(press("Enter").defaultPrevented).toBe(false);
    expect(press("Enter", { shift: true }).defaultPrevented).toBe(false);
    expect(calls).toEqual([]);
    expect(press("Enter", { ctrl: true }).defaultPrevented).toBe(true);
    expect(calls).toEqual(["complete"]);
  });

  it("looks only at the topmost dialog", () => {
    const second = document.createElement("div");
    second.setAttribute("aria-modal", "true");
    document.body.append(second);
    const calls: string[] = [];
    registerShortcut({
      id: "ticket.complete",
      handler: () => void calls.push("under"),
      within: { current: document.getElementById("inside") },
    });
    press("Enter", { ctrl: true });
    expect(calls).toEqual([]);
  });
});

describe("layouts and platforms", () => {
  it("moves to the next task with the physical J key on a Cyrillic layout", () => {
    const { calls } = log(["list.down"]);
    press("о", { code: "KeyJ" });
    expect(calls).toEqual(["list.down#0"]);
  });

  it.each([
    ["Win32", { ctrl: true }, true],
    ["Win32", { meta: true }, false],
    ["MacIntel", { meta: true }, true],
    ["MacIntel", { ctrl: true }, false],
  ])("on %s, K with %o opens the palette: %s", (platform, mods, opens) => {
    setPlatform(platform);
    const { calls } = log(["palette"]);
    press("k", mods);
    expect(calls.length === 1).toBe(opens);
  });

  it("runs Option shortcuts on Apple keyboards", () => {
    setPlatform("MacIntel");
    const { calls } = log(["new-note", "pane.grow"]);
    press("Dead", { code: "KeyN", meta: true, alt: true });
    press("≠", { code: "Equal", meta: true, alt: true });
    expect(calls).toEqual(["new-note#0", "pane.grow#1"]);
  });

  it.each<[string, string, KeyInit]>([
    ["while composing text", "c", { composing: true }],
    ["for Process", "Process", {}],
    ["for Unidentified", "Unidentified", {}],
    ["for a dead key without Alt", "Dead", { code: "KeyC" }],
    ["for AltGraph typing a non-ASCII character", "ć", { code: "KeyC", altGraph: true, ctrl: true, alt: true }],
  ])("ignores the key %s", (_name, key, init) => {
    const { calls } = log(["new-task"]);
    press(key, init);
    expect(calls).toEqual([]);
  });

  it("does not break a pending sequence on a lone modifier", () => {
    const { calls } = log(["go-home"]);
    press("g");
    press("Shift", { shift: true });
    press("h");
    expect(calls).toEqual(["go-home#0"]);
  });
});

describe("useShortcut", () => {
  function Counter({ id, enabled = true }: { id: ShortcutId; enabled?: boolean }) {
    const [count, setCount] = useState(0);
    // The handler reads state from its latest render.
    const handler: ShortcutHandler = () => setCount(count + 1);
    useShortcut(id, handler, { enabled });
    return <output>{count}</output>;
  }

  it("sees its latest closure, stops while disabled and on unmount", () => {
    const view = render(<Counter id="new-task" />);
    act(() => void press("c"));
    act(() => void press("c"));
    expect(view.container.textContent).toBe("2");
    view.rerender(<Counter id="new-task" enabled={false} />);
    act(() => void press("c"));
    expect(view.container.textContent).toBe("2");
    view.rerender(<Counter id="new-task" />);
    act(() => void press("c"));
    expect(view.container.textContent).toBe("3");
    view.unmount();
    expect(press("c").defaultPrevented).toBe(false);
  });
});

describe("shortcuts that components handle themselves", () => {
  const ev = (key: string, code: string, mods: { alt?: boolean; shift?: boolean; meta?: boolean; ctrl?: boolean } = {}) => ({
    key,
    code,
    altKey: mods.alt ?? false,
    shiftKey: mods.shift ?? false,
    metaKey: mods.meta ?? false,
    ctrlKey: mods.ctrl ?? false,
  });

  it.each([
    ["Linux x86_64", "project.move-up", ev("ArrowUp", "ArrowUp", { alt: true }), true],
    ["Linux x86_64", "project.move-up", ev("ArrowUp", "ArrowUp", { alt: true, shift: true }), false],
    ["Linux x86_64", "project.move-up", ev("ArrowUp", "ArrowUp", { alt: true, ctrl: true }), false],
    ["MacIntel", "notes.follow", ev("Enter", "Enter", { meta: true }), true],
    ["Linux x86_64", "notes.follow", ev("Enter", "Enter", { meta: true }), false],
    ["Linux x86_64", "board.move-right", ev("]", "BracketRight"), true],
    ["Linux x86_64", "ticket.next", ev("о", "KeyJ"), true],
  ] as const)("on %s, %s matches %o: %s", (platform, id, event, matches) => {
    setPlatform(platform);
    expect(matchesShortcut(id, event)).toBe(matches);
  });

  it("labels a shortcut's hint for menus on this platform", () => {
    expect(shortcutLabel("project.move-up")).toBe("Alt+↑");
    expect(shortcutLabel("list.pick-click")).toBe("");
    setPlatform("MacIntel");
    expect(shortcutLabel("project.move-up")).toBe("⌥↑");
    expect(shortcutLabel("pane.split-down")).toBe("⇧⌘\\");
  });
});
