import { useEffect, useLayoutEffect, useRef } from "react";
import { registerShortcut, type ElementRef, type ShortcutHandler } from "./dispatcher";
import type { ShortcutId } from "./table";

export interface UseShortcutOptions {
  /** An element inside which the shortcut keeps working while it lies within the topmost dialog. */
  within?: ElementRef;
  enabled?: boolean;
}

/**
 * Answers a shortcut of the table while mounted and enabled. The handler
 * always sees its latest closure; returning exactly false declines.
 */
export function useShortcut(id: ShortcutId, handler: ShortcutHandler, options: UseShortcutOptions = {}): void {
  const { within, enabled = true } = options;
  const latest = useRef(handler);
  useLayoutEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    if (!enabled) return;
    return registerShortcut({ id, handler: (e) => latest.current(e), ...(within ? { within } : {}) });
  }, [id, enabled, within]);
}
