// The panes beside the notes list, each placed absolutely at its rectangle
// in a stable DOM order (new panes are appended), so that changing the
// layout never remounts an editor. Dividers drag with a 3 px threshold and
// a preview computed at most once per animation frame.
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useStore } from "../../../../lib/store";
import { dragSession, registerDropTarget, type DropTarget } from "../drag/dragSession";
import { dropLabel, dropLabelTop, dropSpot, type DropSpot } from "../../model/panes/dropZones";
import { resize, type PaneLayout } from "../../model/panes/layout";
import { dividers as dividersOf, nodeAt, paneRects, panesInOrder, rectAt, isSplit, SIZE_UNITS, type Divider } from "../../model/panes/tree";
import type { PaneStore } from "../../model/panes/store";
import "./workspace.css";

export const DRAG_THRESHOLD = 3;
export const KEY_STEP = 0.05;

const pct = (fraction: number) => `${(fraction * 100).toFixed(4)}%`;

/** The order panes first appeared in: existing ones keep their place. */
function useStableOrder(panes: string[]): string[] {
  const [order, setOrder] = useState<string[]>(panes);
  const kept = order.filter((p) => panes.includes(p));
  for (const p of panes) if (!kept.includes(p)) kept.push(p);
  const same = kept.length === order.length && kept.every((p, i) => p === order[i]);
  if (!same) setOrder(kept);
  return same ? order : kept;
}

/** The share of the pair held by the first child, from the split's sizes. */
function pairShare(layout: PaneLayout, d: Divider): number {
  const node = nodeAt(layout.root, d.path);
  if (!node || !isSplit(node)) return 0.5;
  return node.sizes[d.index]! / (node.sizes[d.index]! + node.sizes[d.index + 1]!);
}

export interface PaneAreaProps {
  store: PaneStore;
  layout: PaneLayout;
  renderPane: (pane: string, index: number, count: number) => ReactNode;
  dividerLabel: (d: Divider) => string;
  /** A note from the list dropped on a pane. */
  dropNote: (spot: DropSpot, noteId: string) => void;
  titleOf: (noteId: string) => string | null;
}

export function PaneArea({ store, layout, renderPane, dividerLabel, dropNote, titleOf }: PaneAreaProps) {
  const box = useRef<HTMLDivElement>(null);
  const [preview, setPreview] = useState<PaneLayout | null>(null);
  // A preview is drawn only while the tree keeps its shape.
  const shown = preview && panesInOrder(preview.root).join() === panesInOrder(layout.root).join() ? preview : layout;

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => store.setAreaSize(el.clientWidth, el.clientHeight);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [store]);

  const dropRef = useRef(dropNote);
  useLayoutEffect(() => {
    dropRef.current = dropNote;
  });
  const targetId = useId();
  const target = useMemo<DropTarget<AreaSpot>>(
    () => ({
      id: targetId,
      hit(x, y, item) {
        const el = box.current;
        if (!el || item.type !== "note") return null;
        const r = el.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return null;
        const spot = dropSpot(store.get(), (x - r.left) / r.width, (y - r.top) / r.height, store.context());
        return spot && { ...spot, box: { left: r.left, top: r.top, width: r.width, height: r.height } };
      },
      drop: (spot, item) => dropRef.current(spot, item.id),
    }),
    [store, targetId],
  );
  useEffect(() => registerDropTarget(target), [target]);
  const session = useStore(dragSession);
  const spot = session?.target === targetId ? (session.spot as AreaSpot) : null;

  const order = useStableOrder(panesInOrder(shown.root));
  const reading = panesInOrder(shown.root);
  const rects = paneRects(shown.root);
  const lines = reading.length > 1 ? dividersOf(shown.root) : [];

  return (
    <div ref={box} className="notes-pane-area">
      {order.map((pane) => {
        const r = rects.get(pane);
        if (!r) return null;
        return (
          <div key={pane} className="notes-pane-slot" style={{ left: pct(r.x), top: pct(r.y), width: pct(r.w), height: pct(r.h) }}>
            {renderPane(pane, reading.indexOf(pane), reading.length)}
          </div>
        );
      })}
      {lines.map((d) => (
        <DividerHandle key={d.key} divider={d} layout={shown} store={store} label={dividerLabel(d)} onPreview={setPreview} box={box} />
      ))}
      {spot && session && <DropOverlay spot={spot} layout={layout} noteId={session.item.id} titleOf={titleOf} pointer={session} />}
    </div>
  );
}

interface DividerProps {
  divider: Divider;
  layout: PaneLayout;
  store: PaneStore;
  label: string;
  onPreview: (layout: PaneLayout | null) => void;
  box: React.RefObject<HTMLDivElement | null>;
}

function DividerHandle({ divider: d, layout, store, label, onPreview, box }: DividerProps) {
  const row = d.axis === "row";
  const drag = useRef<{ id: number; x: number; y: number; moved: boolean; share: number | null; frame: number } | null>(null);
  useEffect(() => () => cancelAnimationFrame(drag.current?.frame ?? 0), []);

  const shareAt = (clientX: number, clientY: number): number | null => {
    const el = box.current;
    const split = rectAt(layout.root, d.path);
    const node = nodeAt(layout.root, d.path);
    if (!el || !split || !node || !isSplit(node)) return null;
    const bounds = el.getBoundingClientRect();
    const before = node.sizes.slice(0, d.index).reduce((a, b) => a + b, 0) / SIZE_UNITS;
    const pair = (node.sizes[d.index]! + node.sizes[d.index + 1]!) / SIZE_UNITS;
    const start = row ? bounds.left + (split.x + split.w * before) * bounds.width : bounds.top + (split.y + split.h * before) * bounds.height;
    const extent = row ? split.w * pair * bounds.width : split.h * pair * bounds.height;
    return extent > 0 ? ((row ? clientX : clientY) - start) / extent : null;
  };

  const move = (share: number) => store.resize(d.path, d.index, share);
  const value = Math.round(pairShare(layout, d) * 100);

  return (
    <div
      role="separator"
      tabIndex={0}
      aria-orientation={row ? "vertical" : "horizontal"}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={value}
      aria-label={label}
      data-divider={d.key}
      className={`notes-divider notes-divider-${row ? "row" : "column"}`}
      style={row ? { left: pct(d.rect.x), top: pct(d.rect.y), height: pct(d.rect.h) } : { left: pct(d.rect.x), top: pct(d.rect.y), width: pct(d.rect.w) }}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.currentTarget.setPointerCapture(e.pointerId);
        e.currentTarget.focus();
        document.body.style.cursor = row ? "col-resize" : "row-resize";
        drag.current = { id: e.pointerId, x: e.clientX, y: e.clientY, moved: false, share: null, frame: 0 };
      }}
      onPointerMove={(e) => {
        const g = drag.current;
        if (!g || g.id !== e.pointerId) return;
        if (!g.moved && Math.abs(e.clientX - g.x) < DRAG_THRESHOLD && Math.abs(e.clientY - g.y) < DRAG_THRESHOLD) return;
        g.moved = true;
        g.share = shareAt(e.clientX, e.clientY);
        if (g.frame) return;
        g.frame = requestAnimationFrame(() => {
          g.frame = 0;
          if (g.share !== null) onPreview(resize(store.get(), d.path, d.index, g.share, store.areaSize()));
        });
      }}
      onPointerUp={(e) => {
        const g = drag.current;
        if (!g || g.id !== e.pointerId) return;
        drag.current = null;
        cancelAnimationFrame(g.frame);
        document.body.style.cursor = "";
        onPreview(null);
        if (g.moved && g.share !== null) move(g.share);
      }}
      onPointerCancel={() => {
        cancelAnimationFrame(drag.current?.frame ?? 0);
        drag.current = null;
        document.body.style.cursor = "";
        onPreview(null);
      }}
      onKeyDown={(e) => {
        const node = nodeAt(layout.root, d.path);
        if (!node || !isSplit(node)) return;
        const pair = (node.sizes[d.index]! + node.sizes[d.index + 1]!) / SIZE_UNITS;
        const share = pairShare(layout, d);
        // A key step is 0.05 of the whole split, turned into a share of the pair.
        const step = KEY_STEP / pair;
        const back = row ? "ArrowLeft" : "ArrowUp";
        const forward = row ? "ArrowRight" : "ArrowDown";
        if (e.key === back) move(share - step);
        else if (e.key === forward) move(share + step);
        else if (e.key === "Home") move(0);
        else if (e.key === "End") move(1);
        else if (e.key === "Enter") store.equalize(d.path);
        else return;
        e.preventDefault();
      }}
    />
  );
}

/** A spot with the area's box as it was measured for it. */
type AreaSpot = DropSpot & { box: { left: number; top: number; width: number; height: number } };

function DropOverlay(props: { spot: AreaSpot; layout: PaneLayout; noteId: string; titleOf: (noteId: string) => string | null; pointer: { x: number; y: number; pointerType: string } }) {
  const { spot, layout, noteId, pointer } = props;
  const words = dropLabel(spot, layout, noteId, props.titleOf);
  const bounds = spot.box;
  const h = spot.highlight;
  const top = dropLabelTop(pointer.y - bounds.top, bounds.height, pointer.pointerType === "touch");
  const left = Math.max(40, Math.min(bounds.width - 40, pointer.x - bounds.left));
  return (
    <div className="notes-drop-overlay" aria-hidden>
      <div
        className={`notes-drop-highlight${spot.blocked && spot.zone !== "center" ? " notes-drop-blocked" : ""}`}
        style={{ left: pct(h.x), top: pct(h.y), width: pct(h.w), height: pct(h.h) }}
      />
      <div className="notes-drop-label" role="status" style={{ left, top }}>
        <strong>{words.label}</strong>
        {words.detail && <span>{words.detail}</span>}
      </div>
    </div>
  );
}
