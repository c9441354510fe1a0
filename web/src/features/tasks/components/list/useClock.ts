// The engine's now, refreshed every minute so "today" and running blocks move on.
import { useEffect, useMemo, useState } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { localDateOf } from "../../../../lib/dates/calendar";
import { nowTime } from "../../../../lib/dates/time";

export interface Clock {
  now: number;
  today: string;
  /** The local time as "HH:MM". */
  time: string;
}

export function useClock(engine: RecordEngine): Clock {
  const [now, setNow] = useState(() => engine.now());
  useEffect(() => {
    const tick = () => setNow(engine.now());
    const timer = setInterval(tick, 60_000);
    const wake = () => {
      if (document.visibilityState === "visible") tick();
    };
    document.addEventListener("visibilitychange", wake);
    return () => {
      clearInterval(timer);
      document.removeEventListener("visibilitychange", wake);
    };
  }, [engine]);
  // A minute's reading: records changing re-render with the same minute.
  const minute = Math.floor(now / 60_000) * 60_000;
  return useMemo(() => ({ now: minute, today: localDateOf(minute), time: nowTime(minute) }), [minute]);
}
