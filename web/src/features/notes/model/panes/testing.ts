// Test helpers: predictable pane ids and compact tree pictures.
import { defaultLayout, type LayoutContext, type PaneLayout } from "./layout";
import { isSplit, type PaneNode } from "./tree";

/** Ids p1, p2, … in the order they are asked for. */
export function countingIds(): LayoutContext["newPaneId"] {
  let next = 1;
  return (taken) => {
    while (taken.has(`p${next}`)) next++;
    return `p${next++}`;
  };
}

export function context(width = 1280, height = 800, phone = false): LayoutContext {
  return { area: { width, height }, phone, newPaneId: countingIds() };
}

/** "row(p1:5000,column(p2:5000,p3:5000):5000)" */
export function picture(node: PaneNode): string {
  if (!isSplit(node)) return node.pane;
  return `${node.split}(${node.children.map((c, i) => `${picture(c)}:${node.sizes[i]}`).join(",")})`;
}

export function startLayout(ctx: LayoutContext, noteId: string | null = null): PaneLayout {
  return defaultLayout(ctx.newPaneId, noteId);
}
