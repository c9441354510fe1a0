// How much of the window the on-screen keyboard covers at the bottom, for
// bars that ride above it. Browsers that keep the window's size while the
// keyboard is up shrink the visual viewport instead; where the window
// itself shrinks, the inset stays 0 and a bar at the bottom is already clear.
import { createStore, useStore, type Store } from "../lib/store";

/** The covered height for one reading of the window and its visual viewport. */
export function insetOf(innerHeight: number, viewport: { height: number; offsetTop: number } | null): number {
  if (!viewport) return 0;
  return Math.max(0, Math.round(innerHeight - viewport.height - viewport.offsetTop));
}

let shared: Store<number> | null = null;

function store(): Store<number> {
  shared ??= createStore(0, {
    watch(self) {
      const vv = window.visualViewport;
      const measure = () => self.set(insetOf(window.innerHeight, window.visualViewport));
      measure();
      vv?.addEventListener("resize", measure);
      vv?.addEventListener("scroll", measure);
      window.addEventListener("resize", measure);
      return () => {
        vv?.removeEventListener("resize", measure);
        vv?.removeEventListener("scroll", measure);
        window.removeEventListener("resize", measure);
      };
    },
  });
  return shared;
}

const OUTSIDE_A_BROWSER = createStore(0);

/** Pixels the on-screen keyboard covers at the bottom of the window; 0 when none. */
export function useKeyboardInset(): number {
  return useStore(typeof window === "undefined" ? OUTSIDE_A_BROWSER : store());
}
