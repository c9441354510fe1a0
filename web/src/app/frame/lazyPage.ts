// Pages that load their module on first use. A failed load (offline, say)
// is kept while the page stays on screen, so the error shows instead of
// endless retries; the next change of route gives every failed page a new
// try, where a plain lazy component would fail for the rest of the session.
// A page loaded ahead (`preloadPage`, the start page while boot opens the
// local data) renders at once, without a skeleton in between.
import { createElement, lazy, type ComponentType, type FunctionComponent, type LazyExoticComponent } from "react";

type Loader<P> = () => Promise<{ default: ComponentType<P> }>;

interface PageModule {
  pending: Promise<{ default: ComponentType<never> }> | null;
  loaded: ComponentType<never> | null;
}

const modules = new Map<Loader<never>, PageModule>();
const failed = new Set<() => void>();

function moduleOf<P>(load: Loader<P>): PageModule {
  let page = modules.get(load as Loader<never>);
  if (!page) modules.set(load as Loader<never>, (page = { pending: null, loaded: null }));
  return page;
}

/** One load at a time per page; a failed one is forgotten, so the next use loads again. */
function loadOnce<P>(load: Loader<P>): Promise<{ default: ComponentType<P> }> {
  const page = moduleOf(load);
  page.pending ??= load().then(
    (module) => {
      page.loaded = module.default as ComponentType<never>;
      return module as { default: ComponentType<never> };
    },
    (error: unknown) => {
      page.pending = null;
      throw error;
    },
  );
  return page.pending as Promise<{ default: ComponentType<P> }>;
}

/** Starts loading a page's module ahead of its first use. */
export function preloadPage<P>(load: Loader<P>): void {
  loadOnce(load).catch(() => undefined);
}

export function lazyPage<P extends object>(load: Loader<P>): FunctionComponent<P> {
  let current: LazyExoticComponent<ComponentType<P>>;
  const fresh = (): LazyExoticComponent<ComponentType<P>> =>
    lazy(() =>
      loadOnce(load).catch((error: unknown) => {
        failed.add(renew);
        throw error;
      }),
    );
  function renew(): void {
    current = fresh();
  }
  current = fresh();
  return function LazyPage(props: P) {
    const loaded = moduleOf(load).loaded as ComponentType<P> | null;
    return createElement(loaded ?? (current as ComponentType<P>), props);
  };
}

/** Lets every page whose module failed to load try again on its next use. */
export function retryFailedPages(): void {
  for (const renew of failed) renew();
  failed.clear();
}
