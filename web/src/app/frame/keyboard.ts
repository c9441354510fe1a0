// The on-screen keyboard: whether it is open and how much of the layout it
// covers. Browsers report it in two ways: some shrink the visual viewport,
// others shrink the window itself, which shows only as the window being
// shorter than it was at the same width before a field took the focus.
import { useSyncExternalStore } from "react";
import { createStore } from "../../lib/store";
import { insetOf } from "../../ui/keyboardInset";

export interface KeyboardState {
  readonly open: boolean;
  /** Pixels of the layout the keyboard covers at the bottom; 0 when closed. */
  readonly inset: number;
}

export const CLOSED: KeyboardState = { open: false, inset: 0 };

/** Heights that count as a keyboard rather than a browser bar. */
export const KEYBOARD_THRESHOLD = 150;
/** Keyboards finish animating after focus moves; look again after this long. */
export const SETTLE_DELAY = 350;

/** One reading of the window and its visual viewport. */
export interface ViewportSample {
  innerWidth: number;
  innerHeight: number;
  /** The visual viewport, when the browser has one. */
  viewport: { height: number; scale: number; offsetTop: number } | null;
  /** Whether a text field has the focus. */
  textFocused: boolean;
}

const TEXT_INPUTS = new Set(["text", "search", "email", "url", "tel", "number", "password"]);

/** A field that brings up the on-screen keyboard. */
export function isTextField(el: Element | null | undefined): boolean {
  if (!el) return false;
  const tag = el.tagName;
  if (tag === "TEXTAREA") return true;
  if (tag === "INPUT") return TEXT_INPUTS.has(((el as HTMLInputElement).type || "text").toLowerCase());
  return (el as HTMLElement).isContentEditable === true;
}

/**
 * The keyboard's state for one sample. `tallest` maps a width to the tallest
 * window height seen at it while no field had the focus; it is updated here.
 */
export function readKeyboard(sample: ViewportSample, tallest: Map<number, number>): KeyboardState {
  const { innerWidth, innerHeight, viewport, textFocused } = sample;
  if (!textFocused) tallest.set(innerWidth, Math.max(tallest.get(innerWidth) ?? 0, innerHeight));
  const shrunkViewport = viewport !== null && innerHeight - viewport.height * viewport.scale > KEYBOARD_THRESHOLD;
  const shrunkWindow = textFocused && (tallest.get(innerWidth) ?? innerHeight) - innerHeight > KEYBOARD_THRESHOLD;
  if (!shrunkViewport && !shrunkWindow) return CLOSED;
  const inset = insetOf(innerHeight, viewport);
  return { open: true, inset };
}

export interface KeyboardStore {
  get(): KeyboardState;
  subscribe(listener: () => void): () => void;
}

/** A store over one window; it listens only while someone subscribes. */
export function createKeyboardStore(win: Window): KeyboardStore {
  const tallest = new Map<number, number>();
  let frame: number | null = null;
  let settle: number | null = null;

  const sample = (): ViewportSample => {
    const vv = win.visualViewport;
    return {
      innerWidth: win.innerWidth,
      innerHeight: win.innerHeight,
      viewport: vv ? { height: vv.height, scale: vv.scale, offsetTop: vv.offsetTop } : null,
      textFocused: isTextField(win.document.activeElement),
    };
  };

  const store = createStore<KeyboardState>(CLOSED, {
    watch(self) {
      const recompute = (): void => {
        frame = null;
        const next = readKeyboard(sample(), tallest);
        const state = self.get();
        if (next.open !== state.open || next.inset !== state.inset) self.set(next);
      };
      const schedule = (): void => {
        if (frame === null) frame = win.requestAnimationFrame(recompute);
      };
      const onFocusChange = (event: Event): void => {
        // Focus moving between elements that bring up no keyboard, none being
        // open, changes nothing; reading the viewport then would force a layout
        // of whatever the key that moved the focus just changed.
        const { target, relatedTarget } = event as FocusEvent;
        if (!self.get().open && !isTextField(target as Element | null) && !isTextField(relatedTarget as Element | null)) return;
        schedule();
        if (settle !== null) win.clearTimeout(settle);
        settle = win.setTimeout(() => {
          settle = null;
          schedule();
        }, SETTLE_DELAY);
      };
      win.visualViewport?.addEventListener("resize", schedule);
      win.visualViewport?.addEventListener("scroll", schedule);
      win.addEventListener("resize", schedule);
      win.addEventListener("focusin", onFocusChange);
      win.addEventListener("focusout", onFocusChange);
      self.set(readKeyboard(sample(), tallest));
      return () => {
        win.visualViewport?.removeEventListener("resize", schedule);
        win.visualViewport?.removeEventListener("scroll", schedule);
        win.removeEventListener("resize", schedule);
        win.removeEventListener("focusin", onFocusChange);
        win.removeEventListener("focusout", onFocusChange);
        if (frame !== null) win.cancelAnimationFrame(frame);
        if (settle !== null) win.clearTimeout(settle);
        frame = null;
        settle = null;
      };
    },
  });

  return { get: store.get, subscribe: store.subscribe };
}

let shared: KeyboardStore | null = null;

/** The page's keyboard store. */
export function keyboardStore(): KeyboardStore | null {
  if (typeof window === "undefined") return null;
  shared ??= createKeyboardStore(window);
  return shared;
}

const noStore = (): (() => void) => () => undefined;

export function useKeyboard(): KeyboardState {
  const store = keyboardStore();
  return useSyncExternalStore(
    store ? store.subscribe : noStore,
    store ? store.get : () => CLOSED,
    () => CLOSED,
  );
}
