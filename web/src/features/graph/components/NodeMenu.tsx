// The menu of a node on the canvas, at the point it was asked for: Escape or
// a press outside closes it, and focus goes back where it was.
import { useEffect, useRef } from "react";
import type { MenuItem } from "../../../ui";

export function NodeMenu({ label, items, at, onClose }: { label: string; items: MenuItem[]; at: { x: number; y: number }; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const onClose = (): void => close.current();
    const before = document.activeElement as HTMLElement | null;
    ref.current?.querySelector<HTMLElement>("[role=menuitem]:not([aria-disabled=true])")?.focus();
    const onKey = (e: KeyboardEvent): void => {
      if (e.key === "Escape") {
        e.stopPropagation();
        onClose();
      }
    };
    const onDown = (e: MouseEvent): void => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("pointerdown", onDown, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("pointerdown", onDown, true);
      before?.focus?.();
    };
  }, []);
  return (
    <div ref={ref} className="graph-menu" role="menu" aria-label={label} style={{ left: at.x, top: at.y }}>
      <div className="graph-menu-title">{label}</div>
      {items.map((item, k) =>
        typeof item === "object" && "label" in item ? (
          <button
            key={k}
            type="button"
            role="menuitem"
            className="graph-menu-item"
            aria-disabled={item.disabled || undefined}
            disabled={item.disabled}
            onClick={() => {
              if (!item.keepOpen) onClose();
              item.onSelect?.();
            }}
          >
            <span>{item.label}</span>
            {item.hint && <kbd>{item.hint}</kbd>}
            {item.detail && <small>{item.detail}</small>}
          </button>
        ) : typeof item === "object" ? (
          <div key={k} className="graph-menu-title" role="presentation">
            {item.heading}
          </div>
        ) : null,
      )}
    </div>
  );
}
