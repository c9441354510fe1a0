// Bars pinned to the bottom of the screen. The root element carries
// data-bottombar while any exists and --bottombar-h with the tallest height,
// so toasts and the page's own padding stay clear of them.
import { useEffect, type RefObject } from "react";
import { createStore, useStore } from "../lib/store";

const heights = new Map<symbol, number>();
const count = createStore(0);

function publish(): void {
  const root = document.documentElement;
  if (heights.size > 0) {
    root.setAttribute("data-bottombar", "");
    root.style.setProperty("--bottombar-h", `${Math.max(0, ...heights.values())}px`);
  } else {
    root.removeAttribute("data-bottombar");
    root.style.removeProperty("--bottombar-h");
  }
  count.set(heights.size);
}

export function bottomBarCount(): number {
  return heights.size;
}

export function useBottomBarCount(): number {
  return useStore(count);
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
