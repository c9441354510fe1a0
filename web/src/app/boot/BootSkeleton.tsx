// Nothing for the first 300 ms, so a fast start never flashes; then a
// placeholder of the application frame.
import { useEffect, useState } from "react";
import { Skeleton, SkeletonLines } from "../../ui";
import { SKELETON_DELAY_MS } from "./boot";
import "./BootSkeleton.css";

export function BootSkeleton({ delay = SKELETON_DELAY_MS }: { delay?: number }) {
  const [shown, setShown] = useState(delay <= 0);
  useEffect(() => {
    if (shown) return;
    const timer = setTimeout(() => setShown(true), delay);
    return () => clearTimeout(timer);
  }, [delay, shown]);
  if (!shown) return null;
  return (
    <div className="boot-skeleton animate-fade-in" aria-busy="true">
      <span className="sr-only" role="status">
        Opening Hollyvane…
      </span>
      <aside className="boot-skeleton__sidebar" aria-hidden="true">
        <Skeleton className="boot-skeleton__brand" />
        {[72, 58, 66, 50, 62].map((width, i) => (
          <Skeleton key={i} className="boot-skeleton__nav" style={{ width: `${width}%` }} />
        ))}
        <Skeleton className="boot-skeleton__section" />
        {[54, 68, 46].map((width, i) => (
          <Skeleton key={i} className="boot-skeleton__nav" style={{ width: `${width}%` }} />
        ))}
      </aside>
      <div className="boot-skeleton__page" aria-hidden="true">
        <div className="boot-skeleton__column">
          <Skeleton className="boot-skeleton__title" />
          <SkeletonLines n={5} className="boot-skeleton__lines" />
        </div>
      </div>
    </div>
  );
}
