// On a phone the notes list gives way to the note that is opened; when the
// list comes back it is where it was left, not at the top.
import { useEffect, useLayoutEffect, type RefObject } from "react";

/** Where the phone's list was scrolled to, kept while a note is shown instead (for the window's life). */
let kept = 0;

function scrollTo(el: HTMLElement, top: number): void {
  el.scrollTop = top;
}

export function useKeptScroll(scroller: RefObject<HTMLElement | null>, enabled: boolean): void {
  // Before the list decides which of a long list's rows to draw.
  useLayoutEffect(() => {
    const el = scroller.current;
    if (enabled && el && kept > 0) scrollTo(el, kept);
  }, [scroller, enabled]);
  useEffect(() => {
    const el = scroller.current;
    if (!enabled || !el) return;
    const note = () => {
      kept = el.scrollTop;
    };
    el.addEventListener("scroll", note, { passive: true });
    return () => el.removeEventListener("scroll", note);
  }, [scroller, enabled]);
}
