// Naming a key event so that shortcuts follow the physical letter keys on
// non-Latin layouts and with Option held on Apple keyboards.
import { ownLookup } from "../ownLookup";
import type { Chord } from "./chord";

/** What the matcher needs of a key event. */
export interface KeyPress {
  readonly key: string;
  readonly code: string;
  readonly metaKey: boolean;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
}

/** A key press reduced to its name and modifier states, as the sequencer remembers it. */
export interface Press {
  readonly key: string;
  readonly meta: boolean;
  readonly ctrl: boolean;
  readonly alt: boolean;
  readonly shift: boolean;
}

const LONE_MODIFIERS = new Set([
  "shift",
  "control",
  "alt",
  "meta",
  "altgraph",
  "capslock",
  "os",
  "hyper",
  "super",
  "fn",
]);

/** A modifier key pressed on its own (by key value or key name, any case). */
export function isLoneModifier(key: string): boolean {
  return LONE_MODIFIERS.has(key.toLowerCase());
}

/** One character outside ASCII (a surrogate pair counts as one). */
export function isNonAsciiChar(key: string): boolean {
  const chars = [...key];
  return chars.length === 1 && key.codePointAt(0)! > 0x7f;
}

const APPLE_ALT_CODES: Readonly<Record<string, string>> = {
  Minus: "-",
  Equal: "=",
  Backslash: "\\",
  BracketLeft: "[",
  BracketRight: "]",
};

function appleAltName(code: string): string | undefined {
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  return ownLookup(APPLE_ALT_CODES, code);
}

/** The key name of an event, in the same form as a parsed chord's key. */
export function keyName(e: KeyPress, apple: boolean): string {
  const { key, code } = e;
  if (key === " ") return "space";
  const letterCode = /^Key([A-Za-z])$/.exec(code ?? "");
  if (letterCode && (isNonAsciiChar(key) || (key === "Dead" && e.altKey))) return letterCode[1]!.toLowerCase();
  if (apple && e.altKey && (key === "Dead" || isNonAsciiChar(key))) {
    const named = appleAltName(code ?? "");
    if (named !== undefined) return named;
  }
  return key.toLowerCase();
}

export function pressOf(e: KeyPress, apple: boolean): Press {
  return { key: keyName(e, apple), meta: e.metaKey, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey };
}

/** Shift counts only for letters and named keys; "?" and "|" match whatever Shift does. */
function shiftMatters(key: string): boolean {
  return /^[a-z]$/.test(key) || key.length > 1;
}

export function chordMatches(chord: Chord, press: Press, apple: boolean): boolean {
  if (press.key !== chord.key) return false;
  if (apple) {
    if (press.meta !== chord.mod || press.ctrl !== chord.ctrl) return false;
  } else {
    if (press.meta) return false;
    if (press.ctrl !== (chord.mod || chord.ctrl)) return false;
  }
  if (press.alt !== chord.alt) return false;
  if (shiftMatters(chord.key) && press.shift !== chord.shift) return false;
  return true;
}
