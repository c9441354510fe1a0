// Pages that load their module on first use. A failed load (offline, say)
// is kept while the page stays on screen, so the error shows instead of
// endless retries; the next change of route gives every failed page a new
// try, where a plain lazy component would fail for the rest of the session.
import { createElement, lazy, type ComponentType, type FunctionComponent, type LazyExoticComponent } from "react";

const failed = new Set<() => void>();

export function lazyPage<P extends object>(load: () => Promise<{ default: ComponentType<P> }>): FunctionComponent<P> {
  let current: LazyExoticComponent<ComponentType<P>>;
  const fresh = (): LazyExoticComponent<ComponentType<P>> =>
    lazy(() =>
      load().catch((error: unknown) => {
        failed.add(renew);
        throw error;
      }),
    );
  function renew(): void {
    current = fresh();
  }
  current = fresh();
  return function LazyPage(props: P) {
    return createElement(current as ComponentType<P>, props);
  };
}

/** Lets every page whose module failed to load try again on its next use. */
export function retryFailedPages(): void {
  for (const renew of failed) renew();
  failed.clear();
}
