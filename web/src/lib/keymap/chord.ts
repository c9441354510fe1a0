// Key texts: "Mod+K" is one chord, "g h" a sequence of two. The last part of a
// chord is its key; every earlier part is a modifier.
import { ownLookup } from "../ownLookup";

export interface Chord {
  readonly key: string;
  /** Command on Apple platforms, Ctrl elsewhere. */
  readonly mod: boolean;
  readonly ctrl: boolean;
  readonly alt: boolean;
  readonly shift: boolean;
}

/** A binding: the chords pressed one after another. */
export type Binding = readonly Chord[];

const ALIASES: Readonly<Record<string, string>> = {
  esc: "escape",
  del: "delete",
  return: "enter",
  up: "arrowup",
  down: "arrowdown",
  left: "arrowleft",
  right: "arrowright",
};

const MODIFIERS = new Set(["mod", "ctrl", "alt", "shift"]);
const MODIFIER_KEYS = new Set([...MODIFIERS, "control", "meta", "altgraph", "capslock", "os", "hyper", "super", "fn"]);

/** The canonical name of a key as written in a key text. */
export function normaliseKey(key: string): string {
  const lower = key.toLowerCase();
  return ownLookup(ALIASES, lower) ?? lower;
}

/** One chord, or null when the text names an unknown modifier or no key. */
export function parseChord(text: string): Chord | null {
  if (text.trim() === "") return null;
  const parts = text.trim().split("+");
  let key = parts.pop() ?? "";
  if (key === "") {
    // "Mod++" and "+" name the plus key; the split leaves an empty part before it.
    key = "+";
    if (parts.length > 0 && parts[parts.length - 1] === "") parts.pop();
  }
  const mods = { mod: false, ctrl: false, alt: false, shift: false };
  for (const part of parts) {
    const name = part.trim().toLowerCase();
    if (!MODIFIERS.has(name)) return null;
    mods[name as keyof typeof mods] = true;
  }
  const name = normaliseKey(key);
  // A modifier on its own never triggers anything, so it is not a key here.
  if (MODIFIER_KEYS.has(name)) return null;
  return { key: name, ...mods };
}

/** A whole key text, or null when any chord of it does not parse. */
export function parseKeys(text: string): Binding | null {
  const words = text.trim().split(/\s+/).filter((w) => w !== "");
  if (words.length === 0) return null;
  const chords: Chord[] = [];
  for (const word of words) {
    const chord = parseChord(word);
    if (!chord) return null;
    chords.push(chord);
  }
  return chords;
}

/** Exactly one chord that holds Mod, Ctrl or Alt: such bindings work in text fields and run first. */
export function isModifierChord(binding: Binding): boolean {
  if (binding.length !== 1) return false;
  const c = binding[0]!;
  return c.mod || c.ctrl || c.alt;
}

/** A display text that reads as a chord ("Mod+Shift+\"): it has a "+" and no white space. */
export function isChordLike(text: string): boolean {
  return text.includes("+") && !/\s/.test(text);
}
