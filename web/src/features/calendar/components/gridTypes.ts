// Shapes shared by the grid, the page and the panel.
import type { Task } from "../../tasks";

/** A new event being typed: minutes of `date`, or an all-day one (`start` null). */
export interface Draft {
  date: string;
  start: number | null;
  end: number;
}

/** Where a pointer is over the calendar. */
export type GridSpot = { zone: "grid"; day: string; minute: number } | { zone: "allday"; day: string };

/** A task dragged from the panel, with where it would land. */
export interface PanelDrag {
  task: Task;
  x: number;
  y: number;
  /** Over the grid: the start minute of the preview block on `day`. */
  start: number | null;
  day: string | null;
}

/** What a drag on the grid shows while it lasts: a new event's span, or an item moved or resized. */
export type DragView = { kind: "create"; day: string; start: number; end: number } | { kind: "item"; key: string; start: number; end: number };

export interface GridLocator {
  locate(x: number, y: number): GridSpot | null;
}
