// The notes list as a drop target: where a dragged note or folder would
// land (between rows, into a folder, under the heading or at the end), the
// marker that shows it, a closed folder opening under a hovering drag, and
// the carried row fading.
import { useEffect, useId, useLayoutEffect, useMemo, useRef, type RefObject } from "react";
import { useStore } from "../../../../lib/store";
import { dragSession, refreshHit, registerDropTarget, type DropTarget } from "../drag/dragSession";
import { HOVER_OPEN_MS, rowAtY, treeDropHit, type HitPlace, type TreeDropSpot } from "../../model/treeView/dropHit";
import type { FolderTree } from "../../model/tree";
import type { TreeMover } from "../../model/treeView/moveQueue";
import type { TreeRow } from "../../model/treeView/rows";

/** A spot with its row's place within the rows, measured when the spot was found. */
export type MarkedSpot = TreeDropSpot & { top: number; height: number };

/** The list as it is drawn now, which the drop target reads. */
export interface ShownList {
  shownTree: FolderTree;
  rows: readonly TreeRow[];
  /** Neither searching nor showing templates: the plain tree takes drops. */
  plain: boolean;
  /** The last row is drawn, so below it is the list's end. */
  toTheEnd: boolean;
}

export interface TreeDropInput {
  shown: ShownList;
  navRef: RefObject<HTMLElement | null>;
  headingRef: RefObject<HTMLHeadingElement | null>;
  rowsRef: RefObject<HTMLDivElement | null>;
  mover: TreeMover;
  collapsed: ReadonlySet<string>;
  openFolder(id: string | null): void;
}

/** The drop target of the list; gives the spot a drag over it points at now. */
export function useTreeDrop({ shown, navRef, headingRef, rowsRef, mover, collapsed, openFolder }: TreeDropInput): MarkedSpot | null {
  const shownRef = useRef(shown);
  useLayoutEffect(() => {
    shownRef.current = shown;
  });

  const targetId = useId();
  const target = useMemo<DropTarget<MarkedSpot>>(
    () => ({
      id: targetId,
      hit(x, y, item) {
        const nav = navRef.current;
        const { shownTree: tree, rows: shownRows, plain, toTheEnd } = shownRef.current;
        if (!nav || !plain) return null;
        const box = nav.getBoundingClientRect();
        if (x < box.left || x > box.right || y < box.top || y > box.bottom) return null;
        const heading = headingRef.current?.getBoundingClientRect();
        let place: HitPlace = { kind: "none" };
        const bounds = [...(rowsRef.current?.querySelectorAll<HTMLElement>("[data-row]") ?? [])].map((el) => {
          const r = el.getBoundingClientRect();
          return { key: el.dataset.row!, top: r.top, bottom: r.bottom };
        });
        const onRow = rowAtY(bounds, y);
        if (onRow) place = { kind: "row", ...onRow };
        else if (heading && y >= heading.top && y <= heading.bottom) place = { kind: "heading" };
        // Below the last drawn row is the list's end only when the last row is drawn.
        else if (bounds.length > 0 && y >= bounds.at(-1)!.bottom && toTheEnd) place = { kind: "below" };
        const spot = treeDropHit(tree, shownRows, place, item);
        if (!spot) return null;
        // Where the marker goes, measured now so drawing it reads no layout.
        const row = spot.rowKey === null ? null : rowsRef.current?.querySelector<HTMLElement>(`[data-row="${CSS.escape(spot.rowKey)}"]`);
        return { ...spot, top: row?.offsetTop ?? 0, height: row?.offsetHeight ?? 0 };
      },
      drop(spot, item) {
        void mover.move({ type: item.type, id: item.id }, spot.target, spot.into).then(() => openFolder(spot.target.parentId));
      },
      scroller: () => navRef.current,
    }),
    [mover, openFolder, targetId, navRef, headingRef, rowsRef],
  );
  useEffect(() => registerDropTarget(target), [target]);

  const session = useStore(dragSession);
  const spot = session?.target === targetId ? (session.spot as MarkedSpot) : null;
  // Hovering "into" a closed folder opens it after a moment.
  const hoverFolder = spot?.marker === "into" && spot.target.parentId !== null && collapsed.has(spot.target.parentId) ? spot.target.parentId : null;
  useEffect(() => {
    if (hoverFolder === null) return;
    const timer = setTimeout(() => {
      openFolder(hoverFolder);
      requestAnimationFrame(refreshHit);
    }, HOVER_OPEN_MS);
    return () => clearTimeout(timer);
  }, [hoverFolder, openFolder]);
  // The dragged row fades while it is carried.
  const dragged = session ? `${session.item.type}:${session.item.id}` : null;
  useEffect(() => {
    if (dragged === null) return;
    const el = rowsRef.current?.querySelector(`[data-row="${CSS.escape(dragged)}"]`);
    el?.classList.add("notes-tree-dragged");
    return () => el?.classList.remove("notes-tree-dragged");
  }, [dragged, rowsRef]);
  return spot;
}

/** The line between rows, or the outline of the folder row a drop goes into. */
export function DropMarker({ spot }: { spot: MarkedSpot }) {
  const { top, height } = spot;
  if (spot.marker === "into") {
    return <div className="notes-tree-drop-outline" aria-hidden style={{ top, height }} />;
  }
  const y = spot.marker === "before" ? top : top + height;
  return <div className="notes-tree-drop-line" aria-hidden style={{ top: y - 1, left: 8 + 16 * spot.depth }} />;
}
