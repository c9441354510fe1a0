// A long list draws only the rows around the view; gaps of the rows' height
// stand in for the rest, so the scrollbar and the scroll position are those
// of the whole list. Rows are measured once drawn; the row that last held
// the focus stays drawn, so scrolling never takes the focus away.
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, type FocusEvent, type RefObject } from "react";
import { drawnRuns, rowTops, WINDOW_FROM, type ListView, type RowRun } from "./listWindow";

export interface ListWindowInput {
  /** Every row's key, in order. */
  keys: readonly string[];
  listRef: RefObject<HTMLElement | null>;
  /** The attribute a drawn row carries, holding its key. */
  rowAttribute: string;
  /** A row's height before any is measured. */
  guess: number;
}

export interface ListWindow {
  windowed: boolean;
  /** The rows to draw; between and around them, gaps. */
  runs: readonly RowRun[];
  /** The height of the rows in [start, end). */
  span: (start: number, end: number) => number;
  /** For the list element: keeps the focused row drawn. */
  onFocus: (e: FocusEvent<HTMLElement>) => void;
}

/** The nearest scrolling ancestor; null when the document scrolls. */
function scrollerOf(el: HTMLElement): HTMLElement | null {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const overflow = getComputedStyle(p).overflowY;
    if (overflow === "auto" || overflow === "scroll") return p;
  }
  return null;
}

function viewOf(list: HTMLElement, scroller: HTMLElement | null): ListView {
  if (!scroller) return { scrollTop: window.scrollY, viewport: window.innerHeight, listTop: list.getBoundingClientRect().top + window.scrollY };
  const listTop = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
  return { scrollTop: scroller.scrollTop, viewport: scroller.clientHeight, listTop };
}

const sameView = (a: ListView, b: ListView) => a.scrollTop === b.scrollTop && a.viewport === b.viewport && a.listTop === b.listTop;

export function useListWindow({ keys, listRef, rowAttribute, guess }: ListWindowInput): ListWindow {
  const windowed = keys.length >= WINDOW_FROM;
  // Measured heights by key; `measured` counts the changes, for the memo below.
  const [heights] = useState(() => new Map<string, number>());
  const [measured, setMeasured] = useState({ count: 0, typical: guess });
  const [view, setView] = useState<ListView>({ scrollTop: 0, viewport: 1000, listTop: 0 });
  const [focusKey, setFocusKey] = useState<string | null>(null);

  const tops = useMemo(
    () => (windowed ? rowTops(keys.map((k) => heights.get(k) ?? measured.typical)) : []),
    [windowed, keys, heights, measured],
  );
  const focusIndex = focusKey === null || !windowed ? -1 : keys.indexOf(focusKey);
  const runs = useMemo(
    () => (windowed ? drawnRuns(tops, view, focusIndex < 0 ? [] : [focusIndex]) : [{ start: 0, end: keys.length }]),
    [windowed, tops, view, focusIndex, keys.length],
  );

  const place = useCallback(() => {
    const list = listRef.current;
    if (!list) return;
    const next = viewOf(list, scrollerOf(list));
    setView((v) => (sameView(v, next) ? v : next));
  }, [listRef]);

  // Measure what was drawn (new runs come with new rows or a new view); a
  // changed height or view draws again.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!windowed || !list) return;
    let changed = false;
    for (const row of list.querySelectorAll<HTMLElement>(`:scope > [${rowAttribute}]`)) {
      const key = row.getAttribute(rowAttribute)!;
      const height = row.offsetHeight;
      if (height > 0 && heights.get(key) !== height) {
        heights.set(key, height);
        changed = true;
      }
    }
    if (changed) {
      let sum = 0;
      for (const h of heights.values()) sum += h;
      setMeasured((m) => ({ count: m.count + 1, typical: heights.size > 0 ? sum / heights.size : m.typical }));
    }
    place();
  }, [windowed, runs, listRef, rowAttribute, heights, place]);

  useEffect(() => {
    const list = listRef.current;
    if (!windowed || !list) return;
    const scroller = scrollerOf(list);
    const target: HTMLElement | Window = scroller ?? window;
    target.addEventListener("scroll", place, { passive: true });
    const sizes = new ResizeObserver(place);
    sizes.observe(scroller ?? document.documentElement);
    return () => {
      target.removeEventListener("scroll", place);
      sizes.disconnect();
    };
  }, [windowed, listRef, place]);

  const span = useCallback((start: number, end: number) => (windowed ? tops[end]! - tops[start]! : 0), [windowed, tops]);
  const onFocus = useCallback(
    (e: FocusEvent<HTMLElement>) => {
      const key = (e.target as Element).closest(`[${rowAttribute}]`)?.getAttribute(rowAttribute);
      if (key) setFocusKey(key);
    },
    [rowAttribute],
  );
  return { windowed, runs, span, onFocus };
}
