// The phone drawer: the same navigation as the sidebar, sliding in from the
// left on detail routes and from the right elsewhere.
import { useEffect, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cx } from "../../ui/cx";

/** A horizontal flick that closes the drawer towards its own edge. */
export const DRAWER_SWIPE = 60;

export function isClosingSwipe(dx: number, dy: number, side: "left" | "right"): boolean {
  if (Math.abs(dx) <= DRAWER_SWIPE || Math.abs(dx) <= 2 * Math.abs(dy)) return false;
  return side === "left" ? dx < 0 : dx > 0;
}

export interface DrawerProps {
  side: "left" | "right";
  onClose: () => void;
  children: ReactNode;
}

export function Drawer({ side, onClose, children }: DrawerProps) {
  const panel = useRef<HTMLElement>(null);
  const touch = useRef<{ x: number; y: number } | null>(null);

  useEffect(() => {
    panel.current?.querySelector<HTMLElement>("a[href], button:not([disabled])")?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      e.preventDefault();
      e.stopPropagation();
      onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  return createPortal(
    <div
      className="drawer"
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <aside
        ref={panel}
        aria-label="Menu"
        className={cx("drawer__panel", `drawer__panel--${side}`, side === "left" ? "animate-slide-in" : "animate-slide-in-right")}
        onClick={(e) => {
          if ((e.target as Element).closest("a[href]")) onClose();
        }}
        onTouchStart={(e) => {
          const t = e.touches[0];
          touch.current = t && e.touches.length === 1 ? { x: t.clientX, y: t.clientY } : null;
        }}
        onTouchEnd={(e) => {
          const from = touch.current;
          const t = e.changedTouches[0];
          touch.current = null;
          if (from && t && isClosingSwipe(t.clientX - from.x, t.clientY - from.y, side)) onClose();
        }}
      >
        {children}
      </aside>
    </div>,
    document.body,
  );
}
