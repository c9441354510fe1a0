// The wide-screen grid: widgets placed by cell, moved by their title bar and
// resized by their corner. A drag works from the layout as it was when it
// began and recomputes only when the pointer crosses into another cell.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent, type ReactNode } from "react";
import { gridUnits, moveWidget, resizeWidget, type Widget } from "../model/layout";
import { columnWidth, gridHeight, GAP, ROW_STEP, widgetBox } from "./gridGeometry";
import "./HomeGrid.css";

export interface DragHandles {
  /** Spread on the title bar. */
  bar: { onPointerDown: (e: ReactPointerEvent<HTMLElement>) => void; title: string };
  /** The corner handle. */
  corner: ReactNode;
}

interface Drag {
  id: string;
  mode: "move" | "resize";
  pointerId: number;
  startX: number;
  startY: number;
  base: Widget[];
  from: Widget;
  cell: [number, number];
  preview: Widget[];
  dx: number;
  dy: number;
}

export interface HomeGridProps {
  widgets: Widget[];
  save: (list: readonly Widget[]) => void;
  saveSoon: (list: readonly Widget[]) => void;
  render: (widget: Widget, handles: DragHandles) => ReactNode;
}

const INTERACTIVE = "button, input, select, textarea, [role='slider'], [contenteditable='true']";
/** Pixels a pointer may wander before a press counts as a drag (and its click is swallowed). */
const SLOP = 4;

export function HomeGrid({ widgets, save, saveSoon, render }: HomeGridProps) {
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  const [drag, setDrag] = useState<Drag | null>(null);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    setWidth(el.clientWidth);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const column = columnWidth(width);

  // While dragging: follow the pointer, finish on release, go back on Escape or cancel.
  useEffect(() => {
    if (!drag) return;
    const id = drag.pointerId;
    // Pointer events can come faster than renders: this holds the latest state of the drag.
    let live: Drag | null = drag;
    const put = (d: Drag | null) => {
      live = d;
      setDrag(d);
    };
    const move = (e: PointerEvent) => {
      const d = live;
      if (!d || e.pointerId !== id) return;
      const dx = e.clientX - d.startX;
      const dy = e.clientY - d.startY;
      const cell: [number, number] = [gridUnits(dx, column + GAP), gridUnits(dy, ROW_STEP)];
      if (cell[0] === d.cell[0] && cell[1] === d.cell[1]) {
        put({ ...d, dx, dy });
        return;
      }
      const preview =
        d.mode === "move"
          ? moveWidget(d.base, d.id, d.from.x + cell[0], d.from.y + cell[1])
          : resizeWidget(d.base, d.id, d.from.w + cell[0], d.from.h + cell[1]);
      saveSoon(preview);
      put({ ...d, dx, dy, cell, preview });
    };
    const finish = (keep: boolean) => {
      const d = live;
      if (!d) return;
      put(null);
      save(keep ? d.preview : d.base);
    };
    const up = (e: PointerEvent) => {
      if (e.pointerId !== id) return;
      // The click that ends a drag would otherwise open what lies under the pointer (the title's link).
      if (live && Math.max(Math.abs(live.dx), Math.abs(live.dy)) > SLOP) {
        const swallow = (c: MouseEvent) => {
          c.stopPropagation();
          c.preventDefault();
        };
        window.addEventListener("click", swallow, { capture: true, once: true });
        setTimeout(() => window.removeEventListener("click", swallow, { capture: true }), 0);
      }
      finish(true);
    };
    const cancel = (e: PointerEvent) => {
      if (e.pointerId === id) finish(false);
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === "Escape") finish(false);
    };
    const blur = () => finish(false);
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
    window.addEventListener("pointercancel", cancel);
    window.addEventListener("keydown", key);
    window.addEventListener("blur", blur);
    const selection = document.body.style.userSelect;
    document.body.style.userSelect = "none";
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      window.removeEventListener("pointercancel", cancel);
      window.removeEventListener("keydown", key);
      window.removeEventListener("blur", blur);
      document.body.style.userSelect = selection;
    };
    // A drag keeps its listeners from start to end; its later state lives in `live`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [drag?.pointerId, drag?.id, column, save, saveSoon]);

  const start = (widget: Widget, mode: Drag["mode"], e: ReactPointerEvent<HTMLElement>) => {
    if (e.button !== 0 || drag) return;
    if (mode === "move" && (e.target as Element).closest(INTERACTIVE)) return;
    e.preventDefault();
    setDrag({ id: widget.id, mode, pointerId: e.pointerId, startX: e.clientX, startY: e.clientY, base: widgets, from: widget, cell: [0, 0], preview: widgets, dx: 0, dy: 0 });
  };

  const shown = drag ? drag.preview : widgets;
  const landing = drag ? shown.find((w) => w.id === drag.id) : undefined;

  return (
    <div ref={box} className={drag ? "home-grid home-grid--dragging" : "home-grid"} style={{ height: gridHeight(shown, drag !== null) }}>
      {width > 0 && landing && drag && <div className="home-grid__landing" style={widgetBox(landing, column)} aria-hidden="true" />}
      {width > 0 &&
        shown.map((w) => {
          const active = drag?.id === w.id;
          let style: CSSProperties = widgetBox(w, column);
          if (active && drag) {
            const from = widgetBox(drag.from, column);
            style =
              drag.mode === "move"
                ? { ...from, left: from.left + drag.dx, top: from.top + drag.dy }
                : { ...from, width: Math.max(2 * column + GAP, from.width + drag.dx), height: Math.max(80, from.height + drag.dy) };
          }
          const handles: DragHandles = {
            bar: { onPointerDown: (e) => start(w, "move", e), title: "Drag to move" },
            corner: (
              <span
                className="home-grid__corner"
                title="Drag to resize"
                aria-hidden="true"
                onPointerDown={(e) => {
                  e.stopPropagation();
                  start(w, "resize", e);
                }}
              />
            ),
          };
          return (
            <div key={w.id} className={active ? "home-grid__cell home-grid__cell--active" : "home-grid__cell"} style={style} data-widget-id={w.id}>
              {render(w, handles)}
            </div>
          );
        })}
    </div>
  );
}
