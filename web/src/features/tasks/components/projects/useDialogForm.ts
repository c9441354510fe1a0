// Dialog forms accept with Enter, but only once a pointer or a fresh key
// press happened inside: the Enter that opened a dialog (or its repeats
// while still held) never submits it.
import { useRef, type KeyboardEvent } from "react";

/** Controls that handle Enter themselves. */
const OWNS_ENTER = "button, a[href], textarea, select, [data-own-enter], [role='combobox'][aria-expanded='true']";

export interface DialogFormHandlers {
  onPointerDown: () => void;
  onKeyDown: (e: KeyboardEvent<HTMLElement>) => void;
}

export function useDialogForm(submit: () => void, enabled = true): DialogFormHandlers {
  const armed = useRef(false);
  return {
    onPointerDown: () => {
      armed.current = true;
    },
    onKeyDown: (e) => {
      if (e.repeat) return;
      armed.current = true;
      if (e.key !== "Enter" || e.shiftKey || e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented) return;
      if ((e.target as Element).closest(OWNS_ENTER) || e.nativeEvent.isComposing) return;
      e.preventDefault();
      if (enabled) submit();
    },
  };
}
