// Long lists render a screenful first and the rest as a transition that
// yields to input, so a page with thousands of rows shows at once.
import { startTransition, useEffect, useState } from "react";

/** Rows rendered at once when a list mounts. */
export const FIRST_ROWS = 60;

/** How many rows to render: a screenful first, then all of them once the browser is free. */
export function useRowLimit(count: number, first: number = FIRST_ROWS): number {
  const [all, setAll] = useState(count <= first);
  useEffect(() => {
    if (all) return;
    const frame = requestAnimationFrame(() => startTransition(() => setAll(true)));
    return () => cancelAnimationFrame(frame);
  }, [all]);
  return all ? count : first;
}
