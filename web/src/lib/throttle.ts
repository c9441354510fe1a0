// Re-render pacing: local writes reach components at once, everything else
// (sync progress, pulled changes) at most once per interval.

/** Milliseconds from some fixed point. */
export type TimeSource = () => number;

/** Something that notifies with `local` = true after a local write. */
export type NotifySource = (listener: (local: boolean) => void) => () => void;

export interface Throttled {
  subscribe(listener: () => void): () => void;
}

const highResolution: TimeSource = () => performance.now();

export function throttleSubscribe(
  source: NotifySource,
  interval: number,
  now: TimeSource = highResolution,
): Throttled {
  const listeners = new Set<() => void>();
  let unsubscribe: (() => void) | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let lastDelivery = -Infinity;

  const deliver = (): void => {
    timer = null;
    lastDelivery = now();
    for (const listener of [...listeners]) listener();
  };
  const cancel = (): void => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const onSource = (local: boolean): void => {
    if (local) {
      cancel();
      deliver();
      return;
    }
    if (timer !== null) return;
    const wait = lastDelivery + interval - now();
    if (wait <= 0) deliver();
    else timer = setTimeout(deliver, wait);
  };

  return {
    subscribe(listener) {
      listeners.add(listener);
      if (!unsubscribe) unsubscribe = source(onSource);
      return () => {
        if (!listeners.delete(listener) || listeners.size > 0) return;
        unsubscribe?.();
        unsubscribe = null;
        cancel();
      };
    },
  };
}

/** One throttle wrapper per object, kept as long as the object lives. */
export function sharedThrottle<T extends object>(
  interval: number,
  makeSource: (target: T) => NotifySource,
  now?: TimeSource,
): (target: T) => Throttled {
  const wrappers = new WeakMap<T, Throttled>();
  return (target) => {
    let wrapper = wrappers.get(target);
    if (!wrapper) {
      wrapper = throttleSubscribe(makeSource(target), interval, now);
      wrappers.set(target, wrapper);
    }
    return wrapper;
  };
}
