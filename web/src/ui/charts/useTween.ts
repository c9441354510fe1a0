// A number that eases from where it was to where it should be, for charts
// that grow into place; it jumps at once under reduced motion.
import { useEffect, useRef, useState } from "react";
import { useMediaQuery } from "../useMediaQuery";

const REDUCED = "(prefers-reduced-motion: reduce)";

/** The standard easing's shape, close enough for drawing: fast start, soft landing. */
function ease(t: number): number {
  return 1 - (1 - t) ** 3;
}

export function useReducedMotion(): boolean {
  return useMediaQuery(REDUCED);
}

/** `target`, reached over `ms` from the value shown before (from `from` at first). */
export function useTween(target: number, ms: number, from = 0): number {
  const reduced = useReducedMotion();
  const canAnimate = !reduced && typeof requestAnimationFrame === "function";
  const [shown, setShown] = useState(canAnimate ? from : target);
  // Where the drawing stands now, so a new target starts from there.
  const at = useRef(shown);

  useEffect(() => {
    if (!canAnimate) {
      at.current = target;
      return;
    }
    const start = at.current;
    if (start === target) return;
    let frame = 0;
    let began: number | null = null;
    const tick = (time: number) => {
      began ??= time;
      const t = Math.min(1, (time - began) / ms);
      at.current = start + (target - start) * ease(t);
      setShown(at.current);
      if (t < 1) frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [target, ms, canAnimate]);

  return canAnimate ? shown : target;
}
