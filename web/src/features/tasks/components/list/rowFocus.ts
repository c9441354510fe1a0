// Giving a task row its keyboard focus back after an undo, and the rename a
// key press asks a row to start.
import { createStore, useStore } from "../../../../lib/store";

const QUIET = "body, [data-task-row], [data-card], [aria-live], [role='status']";

/** Whether nothing in particular holds the focus: the body, a row or card, or a live region. */
function focusIsFree(doc: Document): boolean {
  const active = doc.activeElement;
  return active === null || active === doc.body || active.matches(QUIET);
}

/**
 * On the next frame, if nothing in particular has the focus, focuses the
 * visible row or card of the task and scrolls it into view; retries every
 * 50 ms, 20 times, while the row is not there yet. Over those same tries it
 * follows the row: a list rebuilt after the paint may file it in another
 * section as a new element, and the focus that fell to the page goes to it.
 */
export function restoreRowFocus(taskId: string, doc: Document = document): void {
  const win = doc.defaultView;
  if (!win) return;
  let tries = 0;
  const id = CSS.escape(taskId);
  const find = () =>
    [...doc.querySelectorAll<HTMLElement>(`main [data-task-row="${id}"], main [data-card="${id}"]`)].find((el) => el.getClientRects().length > 0);
  const follow = (item: HTMLElement) => {
    if (++tries > 20) return;
    win.setTimeout(() => {
      const active = doc.activeElement;
      if (item.isConnected) {
        if (active === item) follow(item);
        return;
      }
      if (active !== null && active !== doc.body) return;
      const again = find();
      if (again) {
        again.focus({ preventScroll: true });
        follow(again);
      }
    }, 50);
  };
  const attempt = () => {
    if (!focusIsFree(doc)) return;
    const item = find();
    if (item) {
      item.focus({ preventScroll: true });
      item.scrollIntoView?.({ block: "nearest" });
      follow(item);
      return;
    }
    if (++tries <= 20) win.setTimeout(attempt, 50);
  };
  win.requestAnimationFrame(attempt);
}

const renaming = createStore<string | null>(null);

/** Asks the row of a task to show its rename field. */
export function startRename(taskId: string): void {
  renaming.set(taskId);
}

export function stopRename(): void {
  renaming.set(null);
}

export function useRenaming(): string | null {
  return useStore(renaming);
}
