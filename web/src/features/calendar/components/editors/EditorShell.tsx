// The frame of an item editor: a small dialog beside the item (8 px to its
// right, or its left when that would leave the window), with a backdrop that
// closes it; a bottom sheet on phones.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Dialog } from "../../../../ui/Dialog";
import { trapTab, focusableIn } from "../../../../ui/focus";
import { useIsPhone } from "../../../../ui/useMediaQuery";
import "./EditorShell.css";

const GAP = 8;
const MARGIN = 8;

export interface EditorShellProps {
  anchor: DOMRect | null;
  onClose: () => void;
  children: ReactNode;
}

/** Where the panel goes beside its anchor, kept 8 px inside the window. */
export function placeBeside(anchor: DOMRect | null, width: number, height: number, view: { width: number; height: number }): { left: number; top: number } {
  if (!anchor) return { left: Math.max(MARGIN, (view.width - width) / 2), top: 120 };
  let left = anchor.right + GAP;
  if (left + width > view.width - MARGIN) left = anchor.left - GAP - width;
  left = Math.min(Math.max(MARGIN, left), Math.max(MARGIN, view.width - MARGIN - width));
  const top = Math.min(Math.max(MARGIN, anchor.top), Math.max(MARGIN, view.height - MARGIN - height));
  return { left, top };
}

export function EditorShell({ anchor, onClose, children }: EditorShellProps) {
  const phone = useIsPhone();
  const panel = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const [returnTo] = useState(() => (typeof document !== "undefined" ? document.activeElement : null));

  useLayoutEffect(() => {
    const el = panel.current;
    if (!el) return;
    const r = el.getBoundingClientRect();
    setPlace(placeBeside(anchor, r.width, r.height, { width: window.innerWidth, height: window.innerHeight }));
  }, [anchor]);

  useEffect(() => {
    const el = panel.current;
    if (!el || !place) return;
    if (el.contains(document.activeElement)) return;
    const first = el.querySelector<HTMLElement>("[data-autofocus]") ?? focusableIn(el)[0];
    (first ?? el).focus({ preventScroll: true });
  }, [place]);

  useEffect(
    () => () => {
      queueMicrotask(() => {
        if (returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus({ preventScroll: true });
      });
    },
    [returnTo],
  );

  if (phone) {
    return (
      <Dialog label="Edit" onClose={onClose} size="sm">
        <div className="cal-editor cal-editor--sheet">{children}</div>
      </Dialog>
    );
  }

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>): void => {
    e.stopPropagation();
    if (e.key === "Escape" && !e.defaultPrevented) {
      e.preventDefault();
      onClose();
      return;
    }
    if (e.key === "Tab" && panel.current) trapTab(e, panel.current);
  };

  return createPortal(
    <div className="cal-editor-layer" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Edit"
        tabIndex={-1}
        className="cal-editor animate-pop-in"
        style={place ? { left: place.left, top: place.top } : { left: 0, top: 0, visibility: "hidden" }}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
