// The phone drawer: the same navigation as the sidebar, sliding in from the
// left on detail routes and from the right elsewhere.
import { useEffect, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cx } from "../../../ui/cx";
import "./Drawer.css";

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
  /** Closed by choosing a link: the page that opens takes the focus. */
  const leaving = useRef(false);

  useEffect(() => {
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const box = panel.current;
    box?.querySelector<HTMLElement>("a[href]")?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      e.preventDefault();
      e.stopPropagation();
      onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("keydown", onKey);
      // Closed without going anywhere: the focus goes back to what opened it.
      const active = document.activeElement;
      const lost = active === null || active === document.body || (box?.contains(active) ?? false);
      if (lost && !leaving.current && opener?.isConnected) opener.focus({ preventScroll: true });
    };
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
          if (!(e.target as Element).closest("a[href]")) return;
          leaving.current = true;
          onClose();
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
