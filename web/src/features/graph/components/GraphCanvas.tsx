// The canvas host: sizes the renderer, turns pointer, wheel and keys into
// camera moves and node actions, and shows the debug overlay when asked.
import { forwardRef, useEffect, useImperativeHandle, useRef, useState, type KeyboardEvent, type PointerEvent, type WheelEvent } from "react";
import { GraphRenderer, percentile, type RendererProps } from "../canvas/renderer";
import { readPaint } from "../canvas/paint";
import type { GraphScene } from "../canvas/scene";
import { contextMenuAllowed, isDoubleTap, isDrag, labelModeFor, LONG_PRESS_MS, spatialNext, type Arrow } from "../canvas/navigation";
import { CameraMemory } from "../canvas/camera";
import { debugOverlayOn } from "../model/prefs";
import "./GraphCanvas.css";

export interface GraphCanvasHandle {
  fit: () => void;
  zoomBy: (factor: number) => void;
  reveal: (node: number) => void;
}

export interface GraphCanvasProps {
  scene: GraphScene | null;
  props: Partial<RendererProps>;
  cameraKey: string;
  fitKey: string;
  tree: boolean;
  canDrag: boolean;
  /** Tree moves by arrow: the node an arrow leads to from `from`, or undefined to move spatially. */
  treeMove?: (from: number, arrow: Arrow) => number | null;
  neighbours: (i: number) => number[];
  onFocus: (node: number | null) => void;
  /** Opens a node; `at` is where it is on the canvas, for a menu that opens instead. */
  onOpen: (node: number, at: { x: number; y: number }) => void;
  onMenu: (node: number, at: { x: number; y: number }) => void;
  onToggle: (node: number) => void;
  onDrag: (node: number, to: { x: number; y: number } | null) => void;
  describe: (node: number) => string;
}

const memory = new CameraMemory(24);

export const GraphCanvas = forwardRef<GraphCanvasHandle, GraphCanvasProps>(function GraphCanvas(p, ref) {
  const wrap = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const renderer = useRef<GraphRenderer | null>(null);
  const [zoom, setZoom] = useState(1);
  const [tooltip, setTooltip] = useState<{ text: string; x: number; y: number } | null>(null);
  const [debug, setDebug] = useState<string[] | null>(null);
  const latest = useRef(p);
  latest.current = p;
  const press = useRef<{ id: number; x: number; y: number; node: number | null; badge: number | null; dragging: boolean; touch: boolean; grab: { dx: number; dy: number } | null; timer: ReturnType<typeof setTimeout> | null; long: boolean } | null>(null);
  const lastTap = useRef<{ t: number; x: number; y: number } | null>(null);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  /** When a long press or a key last opened the node menu. */
  const menuOpened = useRef({ long: -Infinity, key: -Infinity });

  useEffect(() => {
    const r = new GraphRenderer(canvas.current!);
    renderer.current = r;
    r.onCamera = (c) => setZoom(c.k);
    r.setPaint(readPaint(canvas.current!));
    const el = wrap.current!;
    const size = (): void => {
      const box = el.getBoundingClientRect();
      r.resize(box.width, box.height, window.devicePixelRatio || 1);
    };
    size();
    const ro = typeof ResizeObserver !== "undefined" ? new ResizeObserver(size) : null;
    ro?.observe(el);
    const repaint = new MutationObserver(() => r.setPaint(readPaint(canvas.current!)));
    repaint.observe(document.documentElement, { attributes: true, attributeFilter: ["style", "class", "data-theme", "data-mode", "data-palette"] });
    let overlay: ReturnType<typeof setInterval> | null = null;
    if (debugOverlayOn()) {
      overlay = setInterval(() => {
        const s = r.stats;
        const edges = r.scene ? r.scene.edgeStyle.length : 0;
        const nodes = r.scene ? r.scene.visible.reduce((a, b) => a + b, 0) : 0;
        setDebug([
          `frame p50 ${percentile(s.frames, 50)} · p95 ${percentile(s.frames, 95)} ms`,
          `draw p95 ${percentile(s.draws, 95)} ms · ${s.mode} · q${r.quality()}`,
          `${nodes} nodes · ${edges} edges · ${s.labels} labels`,
        ]);
      }, 250);
    }
    (window as unknown as { __graphRenderer?: GraphRenderer }).__graphRenderer = r;
    return () => {
      ro?.disconnect();
      repaint.disconnect();
      if (overlay) clearInterval(overlay);
      r.dispose();
    };
  }, []);

  // Remember the camera per view key; come back to it unless the graph changed markedly.
  const shownCount = p.scene ? p.scene.visible.reduce((a, b) => a + b, 0) : 0;
  const boxOf = p.scene?.bounds;
  const prevKey = useRef<string | null>(null);
  useEffect(() => {
    const r = renderer.current;
    if (!r || !p.scene) return;
    r.setScene(p.scene);
    // The first view of a tree reads the root, which may have changed in this render.
    r.setProps({ root: latest.current.props.root ?? null });
    if (prevKey.current !== p.cameraKey) {
      const now = { nodes: p.scene.count, shown: shownCount, box: p.scene.bounds, fitKey: p.fitKey };
      const restored = memory.restore(p.cameraKey, now, r.width, r.height);
      if (restored) r.setCamera(restored);
      else r.fit(p.scene.live, false, true);
      prevKey.current = p.cameraKey;
    } else if (p.scene.live) r.followLive();
    return () => {
      memory.remember(p.cameraKey, { camera: r.camera, nodes: p.scene!.count, shown: shownCount, box: boxOf!, fitKey: p.fitKey });
    };
  }, [p.scene, p.cameraKey, p.fitKey, shownCount, boxOf]);

  useEffect(() => {
    const coarse = typeof matchMedia === "function" && matchMedia("(pointer: coarse)").matches;
    const props = p.props.labels ? { ...p.props, labels: labelModeFor(p.props.labels, coarse) } : p.props;
    renderer.current?.setProps({ ...props, neighbours: p.neighbours });
  }, [p.props, p.neighbours]);

  useImperativeHandle(ref, () => ({
    fit: () => renderer.current?.fit(false, true),
    zoomBy: (f) => renderer.current?.zoomBy(f, undefined, undefined, true),
    reveal: (n) => renderer.current?.reveal(n),
  }));

  const point = (e: { clientX: number; clientY: number }): { x: number; y: number } => {
    const box = canvas.current!.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  };

  const pointers = useRef(new Map<number, { x: number; y: number }>());

  const onPointerDown = (e: PointerEvent<HTMLCanvasElement>): void => {
    const r = renderer.current;
    if (!r) return;
    canvas.current!.setPointerCapture?.(e.pointerId);
    const at = point(e);
    pointers.current.set(e.pointerId, at);
    const touch = e.pointerType === "touch";
    const badge = r.badgeAt(at.x, at.y, touch);
    const node = badge === null ? r.hit(at.x, at.y, touch) : null;
    const s = node !== null ? r.nodeScreen(node) : null;
    const state = { id: e.pointerId, x: at.x, y: at.y, node, badge, dragging: false, touch, grab: s ? { dx: at.x - s.x, dy: at.y - s.y } : null, timer: null as ReturnType<typeof setTimeout> | null, long: false };
    if (pointers.current.size > 1) {
      // A second finger starts a pinch: no press of either finger opens or drags anything.
      if (press.current?.timer) clearTimeout(press.current.timer);
      press.current = { ...state, node: null, badge: null, grab: null, dragging: true };
      return;
    }
    if (touch && node !== null) {
      state.timer = setTimeout(() => {
        state.long = true;
        menuOpened.current.long = performance.now();
        latest.current.onFocus(node);
        navigator.vibrate?.(10);
        latest.current.onMenu(node, at);
      }, LONG_PRESS_MS);
    }
    press.current = state;
  };

  const onPointerMove = (e: PointerEvent<HTMLCanvasElement>): void => {
    const r = renderer.current;
    if (!r) return;
    const at = point(e);
    const before = pointers.current.get(e.pointerId);
    if (before && pointers.current.size === 2) {
      const [a, b] = [...pointers.current.entries()].map(([id, v]) => (id === e.pointerId ? at : v)) as [{ x: number; y: number }, { x: number; y: number }];
      const [a0, b0] = [...pointers.current.values()] as [{ x: number; y: number }, { x: number; y: number }];
      const d0 = Math.hypot(a0.x - b0.x, a0.y - b0.y);
      const d1 = Math.hypot(a.x - b.x, a.y - b.y);
      pointers.current.set(e.pointerId, at);
      // The camera follows the midpoint and scales by the change in distance.
      r.panBy((a.x + b.x - a0.x - b0.x) / 2, (a.y + b.y - a0.y - b0.y) / 2);
      if (d0 > 0) r.zoomBy(d1 / d0, (a.x + b.x) / 2, (a.y + b.y) / 2);
      return;
    }
    if (before) pointers.current.set(e.pointerId, at);
    const s = press.current;
    if (!s || s.id !== e.pointerId) {
      if (e.pointerType === "mouse") {
        const hovered = r.hit(at.x, at.y, false);
        r.setProps({ hovered });
        canvas.current!.style.cursor = hovered !== null || r.badgeAt(at.x, at.y, false) !== null ? "pointer" : "";
        if (hoverTimer.current) clearTimeout(hoverTimer.current);
        setTooltip(null);
        if (hovered !== null) hoverTimer.current = setTimeout(() => setTooltip({ text: latest.current.describe(hovered), x: at.x, y: at.y }), 450);
      }
      return;
    }
    if (!s.dragging && !isDrag(at.x - s.x, at.y - s.y, s.touch)) return;
    if (!s.dragging && s.timer) clearTimeout(s.timer);
    const first = !s.dragging;
    s.dragging = true;
    if (s.node !== null && latest.current.canDrag && s.grab) {
      if (first) r.holdCamera();
      const w = r.toWorld(at.x - s.grab.dx, at.y - s.grab.dy);
      latest.current.onDrag(s.node, w);
      return;
    }
    if (!first) r.panBy(at.x - s.x, at.y - s.y);
    s.x = at.x;
    s.y = at.y;
  };

  const onPointerUp = (e: PointerEvent<HTMLCanvasElement>): void => {
    const pinching = pointers.current.size > 1;
    pointers.current.delete(e.pointerId);
    const s = press.current;
    const left = [...pointers.current.entries()];
    if (pinching && left.length === 1) {
      // Lifting one finger of a pinch goes on as a pan with the other, from where it is now.
      const [id, at] = left[0]!;
      press.current = { id, x: at.x, y: at.y, node: null, badge: null, dragging: true, touch: true, grab: null, timer: null, long: false };
      return;
    }
    press.current = null;
    if (!s || s.id !== e.pointerId) return;
    if (s.timer) clearTimeout(s.timer);
    const r = renderer.current!;
    const at = point(e);
    if (s.long) return;
    if (s.dragging) {
      if (s.node !== null && latest.current.canDrag) latest.current.onDrag(s.node, null);
      return;
    }
    const cb = latest.current;
    if (s.badge !== null) {
      cb.onToggle(s.badge);
      return;
    }
    if (s.node !== null) {
      if (!s.touch) {
        cb.onFocus(s.node);
        cb.onOpen(s.node, at);
      } else if (cb.props.focused === s.node) cb.onOpen(s.node, at);
      else cb.onFocus(s.node);
      return;
    }
    const t = performance.now();
    if (isDoubleTap(lastTap.current, t, at.x, at.y)) {
      r.zoomBy(2, at.x, at.y);
      lastTap.current = null;
    } else {
      lastTap.current = { t, x: at.x, y: at.y };
      cb.onFocus(null);
    }
  };

  const onWheel = (e: WheelEvent<HTMLCanvasElement>): void => {
    const r = renderer.current;
    if (!r) return;
    e.preventDefault();
    const scale = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1;
    if (e.shiftKey || Math.abs(e.deltaX) > Math.abs(e.deltaY)) {
      r.panBy(-(e.shiftKey && e.deltaX === 0 ? e.deltaY : e.deltaX) * scale, e.shiftKey ? 0 : -e.deltaY * scale);
      return;
    }
    const at = point(e);
    const f = e.ctrlKey ? 0.01 : 0.0022;
    r.zoomBy(Math.exp(-Math.min(0.7, Math.max(-0.7, e.deltaY * scale * f))), at.x, at.y);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>): void => {
    const r = renderer.current;
    const s = p.scene;
    if (!r || !s) return;
    const cb = latest.current;
    const focused = cb.props.focused ?? null;
    if (e.key.startsWith("Arrow")) {
      e.preventDefault();
      if (focused === null) {
        const pick = cb.props.root != null && s.visible[cb.props.root] ? cb.props.root : firstNear(r, s);
        if (pick !== null) cb.onFocus(pick);
        return;
      }
      const arrow = e.key as Arrow;
      const next = cb.treeMove ? cb.treeMove(focused, arrow) : spatialNext(s, focused, arrow, new Set(cb.neighbours(focused)));
      if (next !== null && next !== undefined) {
        cb.onFocus(next);
        r.reveal(next);
      }
    } else if (e.key === "Enter" && focused !== null) {
      e.preventDefault();
      cb.onOpen(focused, r.nodeScreen(focused) ?? { x: r.width / 2, y: r.height / 2 });
    } else if ((e.key === "m" || e.key === "ContextMenu") && focused !== null) {
      e.preventDefault();
      menuOpened.current.key = performance.now();
      const sp = r.nodeScreen(focused);
      cb.onMenu(focused, sp ?? { x: r.width / 2, y: r.height / 2 });
    } else if (e.key === " " && focused !== null && cb.tree) {
      e.preventDefault();
      cb.onToggle(focused);
    } else if (e.key === "Home" && cb.props.root != null) {
      e.preventDefault();
      cb.onFocus(cb.props.root);
      r.reveal(cb.props.root);
    }
  };

  const onFocusSurface = (): void => {
    const r = renderer.current;
    const s = p.scene;
    if (!r || !s || latest.current.props.focused != null) return;
    const root = latest.current.props.root;
    const pick = root != null && s.visible[root] ? root : firstNear(r, s);
    if (pick !== null) latest.current.onFocus(pick);
  };

  const description = `Arrow keys move between nodes. Enter opens, M opens the node menu${p.tree ? ", Space collapses or expands" : ""}`;

  return (
    <div
      className="graph-canvas"
      ref={wrap}
      tabIndex={0}
      role="application"
      aria-roledescription="graph"
      aria-description={description}
      aria-label={description}
      onKeyDown={onKeyDown}
      onContextMenu={(e) => {
        // The context-menu key opens the node menu from keydown; its own menu event is swallowed.
        if (!contextMenuAllowed(performance.now(), menuOpened.current.long, menuOpened.current.key)) e.preventDefault();
      }}
      onFocus={(e) => e.target === e.currentTarget && e.currentTarget.matches(":focus-visible") && onFocusSurface()}
      data-zoom={zoom.toFixed(4)}
    >
      <canvas
        ref={canvas}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onPointerLeave={() => {
          renderer.current?.setProps({ hovered: null });
          setTooltip(null);
        }}
        onWheel={onWheel}
        onContextMenu={(e) => {
          e.preventDefault();
          e.stopPropagation();
          const r = renderer.current;
          if (!r || !contextMenuAllowed(performance.now(), menuOpened.current.long, menuOpened.current.key)) return;
          const at = point(e);
          const node = r.hit(at.x, at.y, false);
          if (node !== null) latest.current.onMenu(node, at);
        }}
      />
      <p className="graph-visually-hidden" aria-live="polite">
        {p.props.focused != null && p.scene?.visible[p.props.focused] ? p.describe(p.props.focused) : ""}
      </p>
      {tooltip && (
        <div className="graph-canvas-tooltip" role="tooltip" style={{ left: tooltip.x + 12, top: tooltip.y + 12 }}>
          {tooltip.text}
        </div>
      )}
      {debug && (
        <div className="graph-canvas-debug">
          {debug.map((l) => (
            <div key={l}>{l}</div>
          ))}
        </div>
      )}
    </div>
  );
});

function firstNear(r: GraphRenderer, s: GraphScene): number | null {
  const c = r.toWorld(r.width / 2, r.height / 2);
  const reach = Math.min(r.width, r.height) / 4 / r.camera.k;
  let best: number | null = null;
  let nearest: number | null = null;
  let nearestD = Infinity;
  for (let i = 0; i < s.count; i++) {
    if (!s.visible[i]) continue;
    const d = Math.hypot(s.x[i]! - c.x, s.y[i]! - c.y);
    if (d < nearestD) {
      nearestD = d;
      nearest = i;
    }
    if (d <= reach && (best === null || s.rank[i]! > s.rank[best]!)) best = i;
  }
  return best ?? nearest;
}
