// Focus helpers shared by dialogs, menus and popovers.

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[contenteditable]:not([contenteditable='false'])",
  "[tabindex]",
].join(",");

function visible(el: HTMLElement): boolean {
  if (el.hidden) return false;
  const check = (el as HTMLElement & { checkVisibility?: (o?: object) => boolean }).checkVisibility;
  if (typeof check === "function") return check.call(el, { visibilityProperty: true });
  // Without layout information, go by the element's own style.
  const style = el.ownerDocument.defaultView?.getComputedStyle(el);
  return !style || (style.display !== "none" && style.visibility !== "hidden");
}

/** The elements Tab visits inside a container, in document order. */
export function focusableIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => {
    if (el.hasAttribute("tabindex") && el.tabIndex < 0) return false;
    if ((el as HTMLButtonElement).disabled) return false;
    return visible(el);
  });
}

/** Keeps Tab and Shift+Tab cycling inside the container. */
export function trapTab(e: KeyboardEvent | { key: string; shiftKey: boolean; preventDefault(): void }, container: HTMLElement): void {
  if (e.key !== "Tab") return;
  const items = focusableIn(container);
  if (items.length === 0) {
    e.preventDefault();
    container.focus();
    return;
  }
  const first = items[0]!;
  const last = items[items.length - 1]!;
  const active = container.ownerDocument.activeElement as HTMLElement | null;
  const inside = active !== null && container.contains(active);
  const index = inside ? items.indexOf(active) : -1;
  if (e.shiftKey) {
    if (!inside || index <= 0) {
      e.preventDefault();
      last.focus();
    }
  } else if (!inside || index === -1 || index === items.length - 1) {
    e.preventDefault();
    first.focus();
  }
}
