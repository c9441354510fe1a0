// Small pieces of page state: the ticking clock, the grid's hour height,
// and the gestures hint.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useEngineRecords } from "../../../bindings/engineContext";
import { SETTING_TYPE } from "../../../core/data/settings";

export const NOW_TICK_MS = 30_000;

/** The current time, refreshed every 30 seconds. */
export function useNow(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), NOW_TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

/** 48 px an hour at the appearance's text size, in whole pixels. */
export function useHourPx(): number {
  const read = (): number => {
    if (typeof document === "undefined") return 48;
    const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
    return Math.round(48 * (Number.isFinite(size) && size > 0 ? size / 16 : 1));
  };
  const [px, setPx] = useState(read);
  useEffect(() => {
    const observer = new MutationObserver(() => setPx(read()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ["style"] });
    return () => observer.disconnect();
  }, []);
  return px;
}

const ONBOARDING = "onboarding";
const HINT_FIELD = "hint_calendar";

/** Whether the page's gestures hint still shows (dismissed on one device, gone on all), and its dismissal. */
export function useCalendarHint(): [boolean, () => void] {
  const engine = useEngineRecords();
  const shown = engine.get(SETTING_TYPE, ONBOARDING)?.fields[HINT_FIELD] !== true;
  const dismiss = useCallback(() => {
    engine.set(SETTING_TYPE, ONBOARDING, { [HINT_FIELD]: true }).catch(() => undefined);
  }, [engine]);
  return [shown, dismiss];
}

/** A callback whose identity never changes but which always runs the latest `fn`. */
export function useStableCallback<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  const ref = useRef(fn);
  useLayoutEffect(() => {
    ref.current = fn;
  });
  return useCallback((...args: A) => ref.current(...args), []);
}
