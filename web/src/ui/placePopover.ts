// Places a floating panel next to its anchor, inside the viewport.
import { useLayoutEffect, useState, type RefObject } from "react";

export type Side = "top" | "bottom";
export type Align = "start" | "center" | "end";

export interface AnchorRect {
  top: number;
  left: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export interface Placement {
  top: number;
  left: number;
  side: Side;
  maxHeight: number;
}

const MARGIN = 8;

export function placePopover(
  anchor: AnchorRect,
  width: number,
  height: number,
  side: Side = "bottom",
  align: Align = "start",
  gap = 4,
  viewport: { width: number; height: number } = { width: window.innerWidth, height: window.innerHeight },
): Placement {
  const below = viewport.height - anchor.bottom - gap - MARGIN;
  const above = anchor.top - gap - MARGIN;
  let taken = side;
  if (side === "bottom" && height > below && above > below) taken = "top";
  else if (side === "top" && height > above && below > above) taken = "bottom";
  const room = taken === "bottom" ? below : above;
  const used = Math.min(height, room);
  const maxHeight = Math.max(120, room);

  let top = taken === "bottom" ? anchor.bottom + gap : anchor.top - gap - used;
  // Keep the whole panel on screen even when neither side has room for it.
  top = Math.min(top, viewport.height - MARGIN - Math.min(height, maxHeight));
  top = Math.max(MARGIN, top);

  let left =
    align === "start"
      ? anchor.left
      : align === "end"
        ? anchor.right - width
        : anchor.left + anchor.width / 2 - width / 2;
  // Wider than the viewport: the left edge wins, so the start stays readable.
  left = Math.max(MARGIN, Math.min(left, viewport.width - width - MARGIN));
  return { top, left, side: taken, maxHeight };
}

export interface AnchoredOptions {
  side?: Side;
  align?: Align;
  gap?: number;
}

/**
 * Keeps a panel placed next to its anchor while open: on resize and on any
 * scroll or change of the panel's size, at most once per animation frame.
 * Null until first measured.
 */
export function useAnchoredPlacement(
  open: boolean,
  anchorRef: RefObject<HTMLElement | null>,
  panelRef: RefObject<HTMLElement | null>,
  { side = "bottom", align = "start", gap = 4 }: AnchoredOptions = {},
): Placement | null {
  const [placement, setPlacement] = useState<Placement | null>(null);
  if (!open && placement !== null) setPlacement(null);
  useLayoutEffect(() => {
    if (!open) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const anchor = anchorRef.current;
      const panel = panelRef.current;
      if (!anchor || !panel) return;
      const rect = panel.getBoundingClientRect();
      const next = placePopover(anchor.getBoundingClientRect(), rect.width, panel.scrollHeight || rect.height, side, align, gap);
      setPlacement((prev) =>
        prev &&
        prev.top === next.top &&
        prev.left === next.left &&
        prev.side === next.side &&
        prev.maxHeight === next.maxHeight
          ? prev
          : next,
      );
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(schedule) : null;
    if (panelRef.current) observer?.observe(panelRef.current);
    window.addEventListener("resize", schedule);
    window.addEventListener("scroll", schedule, true);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      observer?.disconnect();
      window.removeEventListener("resize", schedule);
      window.removeEventListener("scroll", schedule, true);
    };
  }, [open, anchorRef, panelRef, side, align, gap]);
  return placement;
}
