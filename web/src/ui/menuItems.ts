// Menu items shared by dropdown menus and action sheets, and the pure key
// logic that moves between them.
import type { IconName } from "./Icon";

export interface MenuAction {
  label: string;
  icon?: IconName;
  /** Right-aligned muted text, typically a key label. */
  hint?: string;
  /** A second line under the label. */
  detail?: string;
  danger?: boolean;
  disabled?: boolean;
  /** Makes the item a checkbox item with a leading check mark. */
  checked?: boolean;
  /** With `checked`: one choice of several (a radio item) rather than a switch. */
  radio?: boolean;
  /** A key that chooses this item while the menu is open (a digit of a numbered choice). */
  key?: string;
  keepOpen?: boolean;
  onSelect?: () => void;
}

export type MenuItem = "separator" | { heading: string } | MenuAction;

export function isAction(item: MenuItem): item is MenuAction {
  return typeof item === "object" && "label" in item;
}

/** Indices of the items keys can land on. */
export function enabledIndices(items: readonly MenuItem[]): number[] {
  const out: number[] = [];
  items.forEach((item, i) => {
    if (isAction(item) && !item.disabled) out.push(i);
  });
  return out;
}

/** The item a navigation key moves to, or null when the key is not one. */
export function moveIndex(items: readonly MenuItem[], current: number, key: string): number | null {
  const enabled = enabledIndices(items);
  if (enabled.length === 0) return null;
  const at = enabled.indexOf(current);
  switch (key) {
    case "ArrowDown":
      return enabled[at === -1 ? 0 : (at + 1) % enabled.length]!;
    case "ArrowUp":
      return enabled[at === -1 ? enabled.length - 1 : (at - 1 + enabled.length) % enabled.length]!;
    case "Home":
      return enabled[0]!;
    case "End":
      return enabled[enabled.length - 1]!;
    default:
      return null;
  }
}

/**
 * Typeahead: the next enabled item after the current one, wrapping around,
 * whose label starts with the character (ignoring case); null when none.
 */
export function typeaheadIndex(items: readonly MenuItem[], current: number, char: string): number | null {
  const wanted = char.toLocaleLowerCase();
  const n = items.length;
  for (let step = 1; step <= n; step++) {
    const i = (((current + step) % n) + n) % n;
    const item = items[i]!;
    if (isAction(item) && !item.disabled && item.label.toLocaleLowerCase().startsWith(wanted)) return i;
  }
  return null;
}

/** A key that types one printable character without a command modifier. */
export function isTypeaheadKey(e: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean }): boolean {
  return e.key.length === 1 && e.key !== " " && !e.ctrlKey && !e.metaKey && !e.altKey;
}
