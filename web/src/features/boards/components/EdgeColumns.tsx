// Columns scrolled out of a wide board's view, as narrow buttons at its left
// and right edges: a click scrolls the column into view, and a card dragged
// onto one lands at the top of that column in the card's own lane.
import { useLayoutEffect, useState, type RefObject } from "react";
import type { DisplayColumn } from "../model/board";

export interface Offscreen {
  left: string[];
  right: string[];
}

const NONE: Offscreen = { left: [], right: [] };

export interface ColumnBox {
  key: string;
  left: number;
  right: number;
}

/** The columns less than half in view, by the side they lie on. */
export function offscreenColumns(columns: readonly ColumnBox[], view: { left: number; right: number }): Offscreen {
  const out: Offscreen = { left: [], right: [] };
  for (const c of columns) {
    const width = c.right - c.left;
    const seen = Math.min(c.right, view.right) - Math.max(c.left, view.left);
    if (width <= 0 || seen >= width / 2) continue;
    (c.left < view.left ? out.left : out.right).push(c.key);
  }
  return out;
}

const same = (a: Offscreen, b: Offscreen) => a.left.join("\n") === b.left.join("\n") && a.right.join("\n") === b.right.join("\n");

/** Follows the grid's scroll and size; the column heads carry `data-column`. */
export function useOffscreenColumns(root: RefObject<HTMLElement | null>, keys: readonly string[], enabled: boolean): Offscreen {
  const [state, setState] = useState<Offscreen>(NONE);
  const joined = keys.join("\n");
  useLayoutEffect(() => {
    const grid = root.current;
    const measure = () => {
      let next = NONE;
      if (grid && enabled) {
        const boxes: ColumnBox[] = [];
        for (const el of grid.querySelectorAll<HTMLElement>(".board-grid__heads > [data-column]")) {
          const r = el.getBoundingClientRect();
          boxes.push({ key: el.dataset.column ?? "", left: r.left, right: r.right });
        }
        next = offscreenColumns(boxes, grid.getBoundingClientRect());
      }
      setState((s) => (same(s, next) ? s : next));
    };
    // Measured once laid out, then on every scroll and resize.
    const frame = requestAnimationFrame(measure);
    grid?.addEventListener("scroll", measure, { passive: true });
    window.addEventListener("resize", measure);
    return () => {
      cancelAnimationFrame(frame);
      grid?.removeEventListener("scroll", measure);
      window.removeEventListener("resize", measure);
    };
  }, [root, enabled, joined]);
  return state;
}

/** Scrolls the grid so that the column lies inside its view. */
export function revealColumn(grid: HTMLElement, key: string): void {
  const el = grid.querySelector<HTMLElement>(`.board-grid__heads > [data-column="${CSS.escape(key)}"]`);
  if (!el) return;
  const g = grid.getBoundingClientRect();
  const r = el.getBoundingClientRect();
  const by = r.left < g.left ? r.left - g.left - 40 : r.right - g.right + 40;
  grid.scrollTo({ left: grid.scrollLeft + by, behavior: "smooth" });
}

export interface EdgeColumnsProps {
  side: "left" | "right";
  columns: readonly DisplayColumn[];
  countOf: (key: string) => number;
  /** While a card is dragged: its lane, so a drop lands in its own lane. */
  dragLane: string | null;
  /** The list the drag is over. */
  over: string | null;
  listOf: (lane: string, column: string) => string;
  onReveal: (key: string) => void;
}

export function EdgeColumns({ side, columns, countOf, dragLane, over, listOf, onReveal }: EdgeColumnsProps) {
  if (columns.length === 0) return null;
  return (
    <div className={`board-edges board-edges--${side}`}>
      {columns.map((c) => {
        const list = dragLane === null ? undefined : listOf(dragLane, c.key);
        const label = dragLane === null ? `${c.name}: show this column` : `Drop here: ${c.name}`;
        return (
          <button
            key={c.key}
            type="button"
            className={`board-edge${list !== undefined && over === list ? " board-edge--over" : ""}`}
            data-card-list={list}
            aria-label={label}
            title={label}
            onClick={() => onReveal(c.key)}
          >
            <span className={`board-column__dot board-column__dot--${c.kind}`} aria-hidden="true" />
            <span className="board-edge__name">{c.name}</span>
            <span className="board-edge__count">{countOf(c.key)}</span>
          </button>
        );
      })}
    </div>
  );
}
