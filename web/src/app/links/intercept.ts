// In the desktop window a link to another site opens in the user's browser
// instead of replacing the application. The shell's navigation hook catches
// whatever gets through, but only after the fact; the page stops such links
// before the web view acts on them.
import { openExternal } from "../../core/platform";
import { outsideAddress, outsideLinkOf } from "./outside";

export { openExternal };

type Opener = (address: string) => void;

/**
 * Intercepts clicks, middle clicks and `window.open` calls that would leave
 * the application; returns a function that removes everything it installed.
 */
export function interceptLinks(win: Window = window, opener: Opener = (a) => openExternal(a, true)): () => void {
  const origin = (): string => win.location.origin;
  const base = (): string => win.location.href;

  const onClick = (event: MouseEvent): void => {
    if (event.defaultPrevented) return;
    if (event.type === "auxclick" ? event.button !== 1 : event.button !== 0) return;
    const address = outsideLinkOf(event.target, base(), origin());
    if (address === null) return;
    event.preventDefault();
    opener(address);
  };
  const onMouseDown = (event: MouseEvent): void => {
    if (event.button !== 1) return;
    if (outsideLinkOf(event.target, base(), origin()) !== null) event.preventDefault();
  };

  const previous = win.open;
  const replacement = function (this: unknown, ...args: Parameters<Window["open"]>): WindowProxy | null {
    const [target] = args;
    if (target !== undefined && target !== null && String(target) !== "") {
      const address = outsideAddress(String(target), base(), origin());
      if (address !== null) {
        opener(address);
        return null;
      }
    }
    return previous.apply(win, args);
  };

  win.addEventListener("click", onClick);
  win.addEventListener("auxclick", onClick);
  win.addEventListener("mousedown", onMouseDown);
  win.open = replacement;
  return () => {
    win.removeEventListener("click", onClick);
    win.removeEventListener("auxclick", onClick);
    win.removeEventListener("mousedown", onMouseDown);
    if (win.open === replacement) win.open = previous;
  };
}
