// Bars pinned to the bottom of the screen. The root element carries
// data-bottombar while any exists and --bottombar-h with the tallest height,
// so toasts and the page's own padding stay clear of them.
import { useEffect, useSyncExternalStore, type RefObject } from "react";

const heights = new Map<symbol, number>();
const listeners = new Set<() => void>();

function publish(): void {
  const root = document.documentElement;
  if (heights.size > 0) {
    root.setAttribute("data-bottombar", "");
    root.style.setProperty("--bottombar-h", `${Math.max(0, ...heights.values())}px`);
  } else {
    root.removeAttribute("data-bottombar");
    root.style.removeProperty("--bottombar-h");
  }
  for (const l of [...listeners]) l();
}

export function bottomBarCount(): number {
  return heights.size;
}

export function useBottomBarCount(): number {
  return useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    bottomBarCount,
    () => 0,
  );
}

export function useBottomBar(ref: RefObject<HTMLElement | null>, on = true): void {
  useEffect(() => {
    const el = ref.current;
    if (!on || !el) return;
    const id = Symbol("bottom bar");
    heights.set(id, el.getBoundingClientRect().height);
    publish();
    const observer =
      typeof ResizeObserver === "function"
        ? new ResizeObserver(() => {
            heights.set(id, el.getBoundingClientRect().height);
            publish();
          })
        : null;
    observer?.observe(el);
    return () => {
      observer?.disconnect();
      heights.delete(id);
      publish();
    };
  }, [ref, on]);
}
