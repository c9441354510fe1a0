// The first paint of the ready view with its page (not the page's skeleton):
// marked on the page's timeline for start-up measurements, and the moment
// work the first screen does not need may start.
import { useEffect } from "react";
import { useLocation } from "react-router";
import { firstPaint } from "../../lib/afterPaint";
import { markStep } from "../../lib/timing";
import { START_PATHS } from "./startPage";

/** Frames are not drawn in a hidden tab: the waiting work starts after this all the same. */
export const PAINT_FALLBACK_MS = 1000;

/** Rendered beside the routes inside their suspense boundary, so it commits with the page. */
export function ReadyMark() {
  const { pathname } = useLocation();
  useEffect(() => {
    if (firstPaint.isPainted() || START_PATHS.has(pathname)) return;
    markStep("page:committed");
    const frame = requestAnimationFrame(() => {
      performance.mark("hollyvane:ready");
      // The frame is drawn after this callback; the jobs wait a task beyond it.
      firstPaint.painted();
    });
    return () => cancelAnimationFrame(frame);
  }, [pathname]);
  return null;
}

/** Starts the waiting work once the ready view has been up a while, drawn or not. */
export function paintFallback(): () => void {
  const timer = setTimeout(() => firstPaint.painted(), PAINT_FALLBACK_MS);
  return () => clearTimeout(timer);
}
