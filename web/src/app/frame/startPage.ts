// The start page of the `general` settings as a path.
import type { StartPage } from "../theme/general";

/** Paths that stand for the start page: `/`, and the file the desktop window opens. */
export const START_PATHS: ReadonlySet<string> = new Set(["/", "/index.html"]);

export function startPagePath(page: StartPage): string {
  return page === "board:all" ? "/board/all" : `/${page}`;
}

/**
 * A start at `/` opens the start page at once: the address is replaced
 * before the router first reads it, so the first render is the page rather
 * than a redirect to it (the history never holds `/` either way).
 */
export function replaceStartAddress(base: string, page: StartPage, win: Pick<Window, "location" | "history"> = window): void {
  const { pathname, search, hash } = win.location;
  if (!pathname.startsWith(base) || !START_PATHS.has(pathname.slice(base.length) || "/")) return;
  win.history.replaceState(win.history.state, "", `${base}${startPagePath(page)}${search}${hash}`);
}
