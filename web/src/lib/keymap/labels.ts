// Labels of key texts for display: "⌘K" on Apple platforms, "Ctrl+K" elsewhere.
import { ownLookup } from "../ownLookup";
import { parseKeys, type Chord } from "./chord";

const NAMED: Readonly<Record<string, readonly [apple: string, other: string]>> = {
  arrowup: ["↑", "↑"],
  arrowdown: ["↓", "↓"],
  arrowleft: ["←", "←"],
  arrowright: ["→", "→"],
  enter: ["↵", "Enter"],
  escape: ["Esc", "Esc"],
  delete: ["Del", "Del"],
  backspace: ["⌫", "Backspace"],
  space: ["Space", "Space"],
  tab: ["Tab", "Tab"],
};

export function keyLabel(key: string, apple: boolean): string {
  const named = ownLookup(NAMED, key);
  if (named) return apple ? named[0] : named[1];
  if ([...key].length === 1) return key.toUpperCase();
  return key.charAt(0).toUpperCase() + key.slice(1);
}

/** The parts of a chord in display order: modifiers, then the key. */
export function chordParts(chord: Chord, apple: boolean): string[] {
  const parts: string[] = [];
  if (apple) {
    if (chord.ctrl) parts.push("⌃");
    if (chord.alt) parts.push("⌥");
    if (chord.shift) parts.push("⇧");
    if (chord.mod) parts.push("⌘");
  } else {
    if (chord.ctrl || chord.mod) parts.push("Ctrl");
    if (chord.alt) parts.push("Alt");
    if (chord.shift) parts.push("Shift");
  }
  parts.push(keyLabel(chord.key, apple));
  return parts;
}

export function chordLabel(chord: Chord, apple: boolean): string {
  return chordParts(chord, apple).join(apple ? "" : "+");
}

/** A whole key text; a sequence reads "G then H". Text that is not a key text comes back as it is. */
export function keysLabel(text: string, apple: boolean): string {
  const binding = parseKeys(text);
  if (!binding) return text;
  return binding.map((c) => chordLabel(c, apple)).join(" then ");
}
