// Keyboard shortcuts: the table, key texts and their labels, the dispatcher and
// its hook. The key caps that show a shortcut are the kit's KeyHint.
export { parseChord, parseKeys, isModifierChord, isChordLike, normaliseKey, type Binding, type Chord } from "./chord";
export { keyName, pressOf, chordMatches, isLoneModifier, type KeyPress, type Press } from "./keyName";
export { Sequencer, SEQUENCE_TIMEOUT, type Candidate } from "./sequencer";
export { isTypingTarget, controlOwnsKey } from "./typing";
export { keyLabel, chordParts, chordLabel, keysLabel } from "./labels";
export { isApple, isApplePlatform } from "./platform";
export {
  SHORTCUTS,
  SCOPES,
  ADHD_ONLY,
  shortcut,
  scopeInfo,
  shortcutHint,
  type Shortcut,
  type ShortcutId,
  type ShortcutScope,
  type ScopeInfo,
} from "./table";
export { registerShortcut, dispatchKey, matchesShortcut, type Registration, type ShortcutHandler, type ElementRef } from "./dispatcher";
export { useShortcut, type UseShortcutOptions } from "./useShortcut";

import { keysLabel } from "./labels";
import { isApple } from "./platform";
import { shortcutHint, type ShortcutId } from "./table";

/** The label of a shortcut's hint on this platform, for menu hints ("⌥↑", "Alt+↑"). */
export function shortcutLabel(id: ShortcutId): string {
  const hint = shortcutHint(id);
  return hint === "" ? "" : keysLabel(hint, isApple());
}
