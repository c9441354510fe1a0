// Key caps for a key text: one cap per chord ("⌘ K"), chords of a sequence
// separated by a small "then".
import { Fragment } from "react";
import { Kbd } from "./Kbd";
import { cx } from "./cx";
import { parseKeys } from "../lib/keymap/chord";
import { chordParts } from "../lib/keymap/labels";
import { isApple } from "../lib/keymap/platform";
import { shortcutHint, type ShortcutId } from "../lib/keymap/table";
import "./KeyHint.css";

export interface KeyHintProps {
  keys: string;
  className?: string;
  /** Defaults to this page's platform. */
  apple?: boolean;
}

export function KeyHint({ keys, className, apple = isApple() }: KeyHintProps) {
  if (keys === "") return null;
  const binding = parseKeys(keys);
  if (!binding) {
    return (
      <span className={cx("key-hint", className)}>
        <Kbd>{keys}</Kbd>
      </span>
    );
  }
  return (
    <span className={cx("key-hint", className)}>
      {binding.map((chord, i) => (
        <Fragment key={i}>
          {i > 0 && <span className="key-hint__then">then</span>}
          <Kbd>{chordParts(chord, apple).join(" ")}</Kbd>
        </Fragment>
      ))}
    </span>
  );
}

export function KeyHintFor({ id, className, apple }: { id: ShortcutId; className?: string; apple?: boolean }) {
  return <KeyHint keys={shortcutHint(id)} {...(className ? { className } : {})} {...(apple !== undefined ? { apple } : {})} />;
}
