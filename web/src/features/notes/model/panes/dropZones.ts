// Where a note dragged from the list lands on the pane area: an edge band
// of a pane splits it that way, the middle shows the note in that pane.
import { MAX_PANES, type Rect } from "./tree";
import { paneCount, splitFits, type LayoutContext, type PaneLayout, type SplitSide } from "./layout";
import { paneRects } from "./tree";

export const EDGE_BAND = 0.3;

export type DropZone = SplitSide | "center";

export interface DropSpot {
  pane: string;
  zone: DropZone;
  /** Why an edge cannot split: four panes already, or no room. */
  blocked: "max" | "room" | null;
  /** The highlighted part of the area, as fractions. */
  highlight: Rect;
}

/** The zone of a point given as fractions within a pane: the nearest edge under the band, else the middle. */
export function zoneAt(x: number, y: number): DropZone {
  const edges: [DropZone, number][] = [
    ["left", x],
    ["right", 1 - x],
    ["up", y],
    ["down", 1 - y],
  ];
  let best = edges[0]!;
  for (const edge of edges) if (edge[1] < best[1]) best = edge;
  return best[1] < EDGE_BAND ? best[0] : "center";
}

/** The spot under a point given as fractions of the whole area, or null outside every pane. */
export function dropSpot(layout: PaneLayout, px: number, py: number, ctx: Pick<LayoutContext, "area" | "phone">): DropSpot | null {
  for (const [pane, r] of paneRects(layout.root)) {
    if (px < r.x || px > r.x + r.w || py < r.y || py > r.y + r.h) continue;
    const zone = zoneAt((px - r.x) / r.w, (py - r.y) / r.h);
    if (zone === "center") return { pane, zone, blocked: null, highlight: r };
    const axis = zone === "left" || zone === "right" ? "row" : "column";
    const blocked = paneCount(layout) >= MAX_PANES ? "max" : splitFits(layout, pane, axis, ctx) ? null : "room";
    const half =
      zone === "left"
        ? { ...r, w: r.w / 2 }
        : zone === "right"
          ? { ...r, x: r.x + r.w / 2, w: r.w / 2 }
          : zone === "up"
            ? { ...r, h: r.h / 2 }
            : { ...r, y: r.y + r.h / 2, h: r.h / 2 };
    return { pane, zone, blocked, highlight: half };
  }
  return null;
}

const EDGE_LABELS: Record<SplitSide, string> = { left: "Open to the left", right: "Open to the right", up: "Open above", down: "Open below" };

/** The overlay's words for a spot and the dragged note. */
export function dropLabel(spot: DropSpot, layout: PaneLayout, noteId: string, titleOf: (id: string) => string | null): { label: string; detail: string | null } {
  if (spot.zone !== "center" && spot.blocked) {
    return { label: spot.blocked === "max" ? "Up to 4 panes" : "No room for another pane here", detail: "Drop in the middle to show it here" };
  }
  if (spot.zone !== "center") return { label: EDGE_LABELS[spot.zone], detail: null };
  const showing = layout.panes[spot.pane]?.noteId ?? null;
  if (showing === noteId) return { label: "Show here", detail: "It’s open in this pane already" };
  if (showing === null) return { label: "Show here", detail: null };
  return { label: "Show here", detail: `In place of “${titleOf(showing) ?? "Untitled"}”` };
}

/** The overlay label's top within the area: above the pointer, below it near the top, never within 40 px of an edge. */
export function dropLabelTop(pointerY: number, height: number, touch: boolean): number {
  const MARGIN = 40;
  const above = pointerY - (touch ? 120 : 64);
  const top = above < MARGIN ? pointerY + (touch ? 48 : 80) : above;
  return Math.max(MARGIN, Math.min(height - MARGIN, top));
}
