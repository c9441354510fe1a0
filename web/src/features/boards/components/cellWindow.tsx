// Long cells draw their first cards only, and more as their end scrolls
// near: thousands of cards in the page make every render, layout and focus
// slow. Cards are drawn as a prefix of the cell's order, so drop positions
// read from the drawn cards still name the right neighbours.
import { useCallback, useEffect, useRef, useState } from "react";
import { Button } from "../../../ui/Button";

/** Cards drawn at first per cell, and added each time its end comes near. */
export const WINDOW_STEP = 40;
/** How far below the view the end of a cell counts as near. */
const NEAR = "800px";

export interface CellWindows {
  limitOf(list: string): number;
  grow(list: string): void;
}

export function useCellWindows(): CellWindows {
  const [limits, setLimits] = useState<ReadonlyMap<string, number>>(new Map());
  const limitOf = useCallback((list: string) => limits.get(list) ?? WINDOW_STEP, [limits]);
  const grow = useCallback(
    (list: string) =>
      setLimits((m) => {
        const next = new Map(m);
        next.set(list, (m.get(list) ?? WINDOW_STEP) + WINDOW_STEP);
        return next;
      }),
    [],
  );
  return { limitOf, grow };
}

/** The first `limit` items and how many are left out. */
export function windowed<T>(items: readonly T[], limit: number): { shown: readonly T[]; rest: number } {
  return items.length <= limit ? { shown: items, rest: 0 } : { shown: items.slice(0, limit), rest: items.length - limit };
}

/** The end of a cut cell: draws more once it nears the view, or on a click. */
export function MoreCards({ rest, onMore }: { rest: number; onMore: () => void }) {
  const ref = useRef<HTMLLIElement>(null);
  const latest = useRef(onMore);
  useEffect(() => {
    latest.current = onMore;
  });
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && latest.current(), { rootMargin: `0px ${NEAR} ${NEAR} ${NEAR}` });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return (
    <li ref={ref} className="board-cell__more">
      <Button variant="link" onClick={onMore}>
        {`Show ${Math.min(rest, WINDOW_STEP)} more`}
      </Button>
    </li>
  );
}
