// The phone top bar's title: it appears once the page's own title has
// scrolled up under the bar, and reads that title.

/** How close to the top of `main` the page title's bottom must come. */
export const TITLE_SHOW_OFFSET = 48;

const TITLE_SELECTOR = "h1, [data-page-title]";

function isVisible(el: HTMLElement): boolean {
  return el.getClientRects().length > 0;
}

/** The page's first visible title element inside `main`, not counting the bar itself. */
export function pageTitleElement(main: HTMLElement, bar: HTMLElement | null): HTMLElement | null {
  for (const el of main.querySelectorAll<HTMLElement>(TITLE_SELECTOR)) {
    if (bar?.contains(el)) continue;
    if (isVisible(el)) return el;
  }
  return null;
}

/** The title element's text: a field's value, else its placeholder; any other element's text. */
export function titleText(el: HTMLElement): string {
  if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) return el.value.trim() || el.placeholder.trim();
  return (el.textContent ?? "").trim();
}

export interface TopBarTitle {
  shown: boolean;
  text: string;
}

/** Whether to show the title, and which, given `main` and the route's own title. */
export function topBarTitle(main: HTMLElement, bar: HTMLElement | null, routeTitle: string): TopBarTitle {
  const el = pageTitleElement(main, bar);
  if (!el) return { shown: true, text: routeTitle };
  const shown = el.getBoundingClientRect().bottom - main.getBoundingClientRect().top < TITLE_SHOW_OFFSET;
  return { shown, text: titleText(el) || routeTitle };
}
