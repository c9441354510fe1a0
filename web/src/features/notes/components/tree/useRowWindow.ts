// A long notes list draws only the rows around the view; the rest are
// spacers of the rows' height. The window follows scrolling and resizing,
// and a row given the focus is scrolled into it first.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { middleScrollTop, rowWindow, scrollToRow, WINDOW_FROM, type RowWindow, type ViewPlace } from "../../model/treeView/rowWindow";
import type { TreeRow } from "../../model/treeView/rows";

/** A row's height before one is measured. */
const ROW_GUESS = 30;

export interface RowWindowInput {
  rows: readonly TreeRow[];
  /** Searching and the templates view draw every row. */
  plain: boolean;
  navRef: RefObject<HTMLElement | null>;
  rowsRef: RefObject<HTMLDivElement | null>;
  /** The row given the focus, if any. */
  focusKey: string | null;
}

export function useRowWindow({ rows, plain, navRef, rowsRef, focusKey }: RowWindowInput) {
  const windowed = rows.length >= WINDOW_FROM && plain;
  const rowHeight = useRef(0);
  const [drawn, setDrawn] = useState<RowWindow & { rowHeight: number }>({ start: 0, end: 60, rowHeight: ROW_GUESS });
  const start = windowed ? Math.min(drawn.start, rows.length) : 0;
  const end = windowed ? Math.min(Math.max(drawn.end, start), rows.length) : rows.length;
  const rowCount = useRef(rows.length);
  const viewPlace = useCallback((): ViewPlace | null => {
    const nav = navRef.current;
    const list = rowsRef.current;
    if (!nav || !list) return null;
    if (rowHeight.current === 0) {
      const first = list.querySelector<HTMLElement>(":scope > [role=listitem]");
      if (first && first.offsetHeight > 0) rowHeight.current = first.offsetHeight;
    }
    const rowsTop = list.getBoundingClientRect().top - nav.getBoundingClientRect().top + nav.scrollTop;
    return { scrollTop: nav.scrollTop, viewport: nav.clientHeight, rowsTop, rowHeight: rowHeight.current };
  }, [navRef, rowsRef]);
  const redraw = useCallback(() => {
    const view = viewPlace();
    if (!view) return;
    const next = { ...rowWindow(rowCount.current, view), rowHeight: view.rowHeight || ROW_GUESS };
    setDrawn((w) => (w.start === next.start && w.end === next.end && w.rowHeight === next.rowHeight ? w : next));
  }, [viewPlace]);
  useLayoutEffect(() => {
    rowCount.current = rows.length;
    if (windowed) redraw();
  });
  useEffect(() => {
    const nav = navRef.current;
    if (!nav || !windowed) return;
    nav.addEventListener("scroll", redraw, { passive: true });
    const sizes = new ResizeObserver(redraw);
    sizes.observe(nav);
    return () => {
      nav.removeEventListener("scroll", redraw);
      sizes.disconnect();
    };
  }, [windowed, redraw, navRef]);

  // A row that takes the focus after a move is scrolled into the drawn rows first.
  useLayoutEffect(() => {
    const nav = navRef.current;
    if (focusKey === null || !windowed || !nav) return;
    const index = rows.findIndex((r) => r.key === focusKey);
    const view = viewPlace();
    if (index < 0 || !view) return;
    const top = scrollToRow(index, view);
    if (top === null) return;
    nav.scrollTop = top;
    redraw();
    // Only a new focus target scrolls; the rows moving under it don't.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [focusKey]);

  // A revealed row goes to the middle of the list; in a long list it is drawn first.
  const rowsNow = useRef(rows);
  const windowedNow = useRef(windowed);
  useLayoutEffect(() => {
    rowsNow.current = rows;
    windowedNow.current = windowed;
  });
  const toMiddle = useCallback(
    (key: string, then: (row: HTMLElement) => void) => {
      const nav = navRef.current;
      const index = rowsNow.current.findIndex((r) => r.key === key);
      const view = viewPlace();
      if (!nav || index < 0 || !view) return;
      if (windowedNow.current) {
        nav.scrollTop = middleScrollTop(index, view);
        redraw();
      }
      let tries = 0;
      const settle = () => {
        const row = rowsRef.current?.querySelector<HTMLElement>(`[data-row="${CSS.escape(key)}"]`);
        if (row) {
          row.scrollIntoView({ block: "center" });
          return then(row);
        }
        if (++tries < 30) requestAnimationFrame(settle);
      };
      settle();
    },
    [navRef, rowsRef, viewPlace, redraw],
  );

  return { windowed, start, end, rowHeight: drawn.rowHeight, toMiddle };
}
