// Dragging items between ordered lists. Each user marks its lists and items
// with data attributes and says what a drop does; this hook runs the gesture,
// tracks the drop position, scrolls near edges and flips pages on phones.
import { useCallback, useEffect, useRef, useState } from "react";
import { edgeScroll, isPaged, pageFlip } from "./edgeScroll";
import { listAttribute, locate, type Axis } from "./locate";
import { trackPointer, type Gesture, type PointerDown } from "./trackPointer";

export interface DragState {
  /** The dragged item. */
  readonly id: string;
  /** The current drop position. */
  readonly list: string;
  readonly index: number;
  readonly from: { readonly list: string; readonly index: number };
  /** The pointer, in viewport pixels. */
  readonly x: number;
  readonly y: number;
  /** The pointer's offset inside the item at the start. */
  readonly dx: number;
  readonly dy: number;
  /** The item's size at the start. */
  readonly w: number;
  readonly h: number;
}

/** An element, or a ref to one. */
export type ElementSource = Element | null | { readonly current: Element | null };

function resolve(source: ElementSource | undefined): Element | null {
  if (!source) return null;
  return "current" in source && !(source instanceof Element) ? source.current : (source as Element);
}

export interface ListDragOptions {
  root: ElementSource;
  scope: string;
  axis: Axis;
  /** Further containers whose lists accept drops (a second pane, narrow column buttons). */
  targets?: readonly ElementSource[];
  onDrop: (id: string, list: string, index: number) => void;
  onClick?: (id: string, event: PointerEvent) => void;
}

/** What an item's pointer-down handler passes on. */
export type DragPress = PointerDown & { readonly currentTarget?: EventTarget | null };

export interface ListDrag {
  drag: DragState | null;
  start: (event: DragPress, id: string, list: string, index: number) => void;
}

interface Running {
  gesture: Gesture | null;
  state: DragState | null;
  frame: number | null;
  cooldownEnd: number;
  rootScrollLeft: number;
  selection: { el: HTMLElement; userSelect: string; webkitUserSelect: string } | null;
}

function scrollBoxOf(list: Element, scope: string): HTMLElement | null {
  const listSel = `[${listAttribute(scope)}]`;
  for (const box of list.querySelectorAll<HTMLElement>("[data-scroll]")) {
    if (box.closest(listSel) === list) return box;
  }
  return null;
}

function findList(containers: readonly Element[], scope: string, id: string): Element | null {
  const attr = listAttribute(scope);
  for (const c of containers) {
    if (c.getAttribute(attr) === id) return c;
    for (const list of c.querySelectorAll(`[${attr}]`)) if (list.getAttribute(attr) === id) return list;
  }
  return null;
}

export function useListDrag(options: ListDragOptions): ListDrag {
  const [drag, setDrag] = useState<DragState | null>(null);
  const latest = useRef(options);
  latest.current = options;
  const mounted = useRef(true);
  const run = useRef<Running>({
    gesture: null,
    state: null,
    frame: null,
    cooldownEnd: 0,
    rootScrollLeft: 0,
    selection: null,
  });

  const publish = useCallback((next: DragState | null) => {
    run.current.state = next;
    if (mounted.current) setDrag(next);
  }, []);

  const containers = () => {
    const o = latest.current;
    const list: Element[] = [];
    for (const t of o.targets ?? []) {
      const el = resolve(t);
      if (el) list.push(el);
    }
    const root = resolve(o.root);
    if (root) list.push(root);
    return list;
  };

  const relocate = (x: number, y: number) => {
    const s = run.current.state;
    if (!s) return;
    const o = latest.current;
    const targets = (o.targets ?? []).map(resolve).filter((e): e is Element => e !== null);
    const at = locate(resolve(o.root), targets, o.scope, o.axis, x, y, s.id);
    publish({ ...s, x, y, ...(at ? { list: at.list, index: at.index } : {}) });
  };

  const stopFrames = () => {
    const r = run.current;
    if (r.frame !== null) cancelAnimationFrame(r.frame);
    r.frame = null;
  };

  const tick = () => {
    const r = run.current;
    r.frame = null;
    const s = r.state;
    if (!s) return;
    const o = latest.current;
    let scrolled = false;
    const root = resolve(o.root) as HTMLElement | null;
    if (root) {
      if (isPaged(root)) {
        if (edgeScroll(root, s.x, s.y, { y: true })) scrolled = true;
        else {
          const next = pageFlip(root, s.x, s.y, performance.now(), r.cooldownEnd);
          if (next !== null) r.cooldownEnd = next;
        }
      } else if (edgeScroll(root, s.x, s.y, { x: true, y: true })) scrolled = true;
      if (root.scrollLeft !== r.rootScrollLeft) {
        r.rootScrollLeft = root.scrollLeft;
        scrolled = true;
      }
    }
    const list = findList(containers(), o.scope, s.list);
    const box = list ? scrollBoxOf(list, o.scope) : null;
    if (box && edgeScroll(box, s.x, s.y, { y: true })) scrolled = true;
    if (scrolled) relocate(s.x, s.y);
    r.frame = requestAnimationFrame(tick);
  };

  const selectionOff = () => {
    const body = document.body;
    const style = body.style as CSSStyleDeclaration & { webkitUserSelect: string };
    run.current.selection = { el: body, userSelect: style.userSelect, webkitUserSelect: style.webkitUserSelect };
    style.userSelect = "none";
    style.webkitUserSelect = "none";
  };

  const selectionBack = () => {
    const saved = run.current.selection;
    if (!saved) return;
    const style = saved.el.style as CSSStyleDeclaration & { webkitUserSelect: string };
    style.userSelect = saved.userSelect;
    style.webkitUserSelect = saved.webkitUserSelect;
    run.current.selection = null;
  };

  const start = useCallback(
    (event: DragPress, id: string, list: string, index: number) => {
      // One drag at a time: a second finger does not take over a running drag.
      if (run.current.gesture?.dragging) return;
      run.current.gesture?.cancel();
      const item = (event.currentTarget ?? event.target) as Element | null;
      const pressX = event.clientX;
      const pressY = event.clientY;
      const gesture = trackPointer(event, {
        touchDrag: true,
        onDragStart: (e) => {
          const rect = item?.getBoundingClientRect();
          const root = resolve(latest.current.root);
          run.current.rootScrollLeft = root?.scrollLeft ?? 0;
          run.current.cooldownEnd = 0;
          publish({
            id,
            list,
            index,
            from: { list, index },
            x: e.clientX,
            y: e.clientY,
            dx: rect ? pressX - rect.left : 0,
            dy: rect ? pressY - rect.top : 0,
            w: rect?.width ?? 0,
            h: rect?.height ?? 0,
          });
          selectionOff();
          // A quick mouse may already be far from the press when the drag begins.
          relocate(e.clientX, e.clientY);
          run.current.frame = requestAnimationFrame(tick);
        },
        onDragMove: (e) => relocate(e.clientX, e.clientY),
        onDragEnd: (e) => {
          stopFrames();
          selectionBack();
          const s = run.current.state;
          run.current.gesture = null;
          publish(null);
          if (e && s && (s.list !== s.from.list || s.index !== s.from.index)) latest.current.onDrop(s.id, s.list, s.index);
        },
        onClick: (e) => {
          run.current.gesture = null;
          latest.current.onClick?.(id, e);
        },
      });
      run.current.gesture = gesture;
    },
    [],
  );

  useEffect(() => {
    mounted.current = true;
    const r = run.current;
    return () => {
      // Leaving mid-drag must still release the touch lock and the text selection.
      mounted.current = false;
      r.gesture?.cancel();
      r.gesture = null;
      stopFrames();
      selectionBack();
    };
  }, []);

  return { drag, start };
}

