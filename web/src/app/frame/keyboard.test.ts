// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { createKeyboardStore, isTextField, readKeyboard, SETTLE_DELAY, type ViewportSample } from "./keyboard";

const sample = (over: Partial<ViewportSample>): ViewportSample => ({
  innerWidth: 375,
  innerHeight: 700,
  viewport: { height: 700, scale: 1, offsetTop: 0 },
  textFocused: false,
  ...over,
});

describe("reading the on-screen keyboard", () => {
  it.each([
    ["viewport 150 px shorter: not yet", { viewport: { height: 550, scale: 1, offsetTop: 0 } }, false, 0],
    ["viewport 151 px shorter", { viewport: { height: 549, scale: 1, offsetTop: 0 } }, true, 151],
    ["a zoomed viewport counts at its scale", { viewport: { height: 300, scale: 2, offsetTop: 0 } }, false, 0],
    ["a zoomed and shrunk viewport", { viewport: { height: 200, scale: 2, offsetTop: 0 } }, true, 500],
    ["the inset leaves out a scrolled offset", { viewport: { height: 400, scale: 1, offsetTop: 100 } }, true, 200],
    ["no visual viewport and no focus", { viewport: null }, false, 0],
  ] as const)("%s", (_name, over, open, inset) => {
    expect(readKeyboard(sample(over), new Map())).toEqual({ open, inset });
  });

  it("sees a window that shrank while a field has the focus", () => {
    const tallest = new Map<number, number>();
    readKeyboard(sample({ viewport: null }), tallest);
    expect(readKeyboard(sample({ viewport: null, innerHeight: 550, textFocused: true }), tallest).open).toBe(false);
    expect(readKeyboard(sample({ viewport: null, innerHeight: 549, textFocused: true }), tallest)).toEqual({ open: true, inset: 0 });
    // Another width (the phone turned) has no tallest height yet.
    expect(readKeyboard(sample({ viewport: null, innerWidth: 700, innerHeight: 300, textFocused: true }), tallest).open).toBe(false);
  });

  it("records the tallest height only while no field has the focus", () => {
    const tallest = new Map<number, number>();
    readKeyboard(sample({ viewport: null, innerHeight: 600 }), tallest);
    readKeyboard(sample({ viewport: null, innerHeight: 900, textFocused: true }), tallest);
    expect(tallest.get(375)).toBe(600);
    readKeyboard(sample({ viewport: null, innerHeight: 500 }), tallest);
    expect(tallest.get(375)).toBe(600);
  });

  it("knows which elements are text fields", () => {
    const make = (html: string) => {
      const box = document.createElement("div");
      box.innerHTML = html;
      return box.firstElementChild;
    };
    const fields = ["<textarea></textarea>", "<input>", ...["text", "search", "email", "url", "tel", "number", "password"].map((t) => `<input type="${t}">`)];
    const others = ['<input type="checkbox">', '<input type="date">', '<input type="range">', "<select></select>", "<button></button>"];
    for (const html of fields) expect(isTextField(make(html)), html).toBe(true);
    for (const html of others) expect(isTextField(make(html)), html).toBe(false);
    const editable = make('<div contenteditable="true"></div>') as HTMLElement;
    Object.defineProperty(editable, "isContentEditable", { value: true });
    expect(isTextField(editable)).toBe(true);
    expect(isTextField(null)).toBe(false);
  });
});

/** A window whose sizes the test sets; frames and timers run when told. */
function fakeWindow() {
  const listeners = new Map<string, Set<() => void>>();
  const viewportListeners = new Map<string, Set<() => void>>();
  const frames: (() => void)[] = [];
  const on = (map: Map<string, Set<() => void>>) => (type: string, fn: () => void) => {
    if (!map.has(type)) map.set(type, new Set());
    map.get(type)!.add(fn);
  };
  const off = (map: Map<string, Set<() => void>>) => (type: string, fn: () => void) => map.get(type)?.delete(fn);
  const vv = { height: 700, scale: 1, offsetTop: 0, addEventListener: on(viewportListeners), removeEventListener: off(viewportListeners) };
  const win = {
    innerWidth: 375,
    innerHeight: 700,
    visualViewport: vv,
    document: { activeElement: null as Element | null },
    addEventListener: on(listeners),
    removeEventListener: off(listeners),
    requestAnimationFrame: (fn: () => void) => frames.push(fn),
    cancelAnimationFrame: () => undefined,
    setTimeout: (fn: () => void, ms: number) => setTimeout(fn, ms),
    clearTimeout: (id: number) => clearTimeout(id),
  };
  const count = () => [...listeners.values(), ...viewportListeners.values()].reduce((n, s) => n + s.size, 0);
  const fire = (type: string, event: Partial<FocusEvent> = {}) => {
    for (const fn of [...(listeners.get(type) ?? []), ...(viewportListeners.get(type) ?? [])]) (fn as (e: Partial<FocusEvent>) => void)(event);
  };
  const runFrames = () => frames.splice(0).forEach((f) => f());
  return { win, vv, count, fire, runFrames, frames };
}

describe("the keyboard store", () => {
  afterEach(() => vi.useRealTimers());

  it("listens only while someone subscribes, and recomputes once per frame", () => {
    const f = fakeWindow();
    const store = createKeyboardStore(f.win as unknown as Window);
    expect(f.count()).toBe(0);
    const seen: boolean[] = [];
    const stop = store.subscribe(() => seen.push(store.get().open));
    const stop2 = store.subscribe(() => undefined);
    expect(f.count()).toBe(5);
    f.vv.height = 400;
    f.fire("resize");
    f.fire("scroll");
    f.fire("resize");
    expect(f.frames).toHaveLength(1);
    f.runFrames();
    expect(store.get()).toEqual({ open: true, inset: 300 });
    expect(seen).toEqual([true]);
    stop();
    stop();
    expect(f.count()).toBe(5);
    stop2();
    expect(f.count()).toBe(0);
  });

  it("looks again once the keyboard has settled after a focus change", () => {
    vi.useFakeTimers();
    const f = fakeWindow();
    const store = createKeyboardStore(f.win as unknown as Window);
    store.subscribe(() => undefined);
    f.fire("focusin", { target: document.createElement("textarea") });
    f.runFrames();
    expect(store.get().open).toBe(false);
    // The keyboard finishes sliding in after the focus moved.
    f.vv.height = 380;
    vi.advanceTimersByTime(SETTLE_DELAY);
    f.runFrames();
    expect(store.get()).toEqual({ open: true, inset: 320 });
  });
  it.each([
    ["a row to a row", "button", "button", false],
    ["a row to a field", "button", "input", true],
    ["a field to a row", "input", "button", true],
    ["nothing to an editable note", null, "editable", true],
  ] as const)("focus moving from %s reads the viewport only where a keyboard may come or go", (_name, from, to, reads) => {
    const element = (kind: string | null): Element | null => {
      if (kind === null) return null;
      if (kind !== "editable") return document.createElement(kind);
      const el = document.createElement("div");
      el.contentEditable = "true";
      Object.defineProperty(el, "isContentEditable", { value: true });
      return el;
    };
    const f = fakeWindow();
    createKeyboardStore(f.win as unknown as Window).subscribe(() => undefined);
    f.fire("focusout", { target: element(from) ?? undefined, relatedTarget: element(to) });
    f.fire("focusin", { target: element(to) ?? undefined, relatedTarget: element(from) });
    expect(f.frames.length > 0).toBe(reads);
  });

  it("keeps reading on every focus change while the keyboard is open", () => {
    const f = fakeWindow();
    const store = createKeyboardStore(f.win as unknown as Window);
    store.subscribe(() => undefined);
    f.vv.height = 380;
    f.fire("resize");
    f.runFrames();
    expect(store.get().open).toBe(true);
    f.fire("focusin", { target: document.createElement("button"), relatedTarget: document.createElement("button") });
    expect(f.frames).toHaveLength(1);
  });
});
