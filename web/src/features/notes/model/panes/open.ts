// Where a request to open a note lands: in the pane it came from, in a new
// pane beside or below it, or, when no pane can be added, in place of
// another pane's note (with a notice naming what was replaced).
import { MAX_PANES } from "./tree";
import { paneCount, setMode, split, type LayoutContext, type PaneLayout } from "./layout";

export type Placement = "here" | "right" | "down";

export interface ClickLike {
  defaultPrevented: boolean;
  button: number;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** The placement a click asks for, or null when the click is not ours to take. */
export function clickPlacement(event: ClickLike): Placement | null {
  if (event.defaultPrevented || event.button !== 0 || event.altKey) return null;
  const mod = event.ctrlKey || event.metaKey;
  if (!mod) return event.shiftKey ? null : "here";
  return event.shiftKey ? "down" : "right";
}

export interface OpenPlan {
  layout: PaneLayout;
  /** The pane to name in the history entry; null for "here" without a requesting pane. */
  pane: string | null;
  notice: string | null;
}

/**
 * Plans an opening: "here" only names the requesting pane; "right" and
 * "down" split the source pane when they can, else reuse another pane.
 */
export function planOpen(
  layout: PaneLayout,
  noteId: string,
  placement: Placement,
  from: string | null,
  ctx: LayoutContext,
  titleOf: (noteId: string) => string | null,
): OpenPlan {
  if (placement === "here") return { layout, pane: from && layout.panes[from] ? from : null, notice: null };
  const source = from && layout.panes[from] ? from : layout.active;
  const made = split(layout, source, placement, noteId, ctx);
  if (made) return { layout: made.layout, pane: made.pane, notice: null };
  const others = layout.recentPanes.filter((p) => p !== source && layout.panes[p]);
  const target = others.find((p) => layout.panes[p]!.noteId === null) ?? others[others.length - 1] ?? source;
  const record = layout.panes[target]!;
  if (record.noteId === noteId) return { layout, pane: target, notice: null };
  let notice: string | null = null;
  if (record.noteId !== null) {
    const title = titleOf(record.noteId);
    const lead = paneCount(layout) >= MAX_PANES ? "Up to 4 panes" : "No room for another pane";
    notice = `${lead}: opened in place of ${title === null ? "another note" : `“${title}”`}`;
  }
  return { layout: setMode(layout, target, null), pane: target, notice };
}
