// Dragging items between ordered lists. Each user marks its lists and items
// with data attributes and says what a drop does; this hook runs the gesture,
// tracks the drop position, scrolls near edges and flips pages on phones.
import { useEffect, useLayoutEffect, useState } from "react";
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

/**
 * One list's drag: the gesture, the drop position, the edge scrolling and
 * the page flips. It lives as long as its component; the component hands
 * it the latest options after each render.
 */
class ListDragRun {
  private options: ListDragOptions;
  private mounted = true;
  private gesture: Gesture | null = null;
  private state: DragState | null = null;
  private frame: number | null = null;
  private cooldownEnd = 0;
  private rootScrollLeft = 0;
  private selection: { el: HTMLElement; userSelect: string; webkitUserSelect: string } | null = null;

  constructor(
    options: ListDragOptions,
    private readonly setDrag: (next: DragState | null) => void,
  ) {
    this.options = options;
  }

  private publish(next: DragState | null): void {
    this.state = next;
    if (this.mounted) this.setDrag(next);
  }

  private containers(): Element[] {
    const o = this.options;
    const list: Element[] = [];
    for (const t of o.targets ?? []) {
      const el = resolve(t);
      if (el) list.push(el);
    }
    const root = resolve(o.root);
    if (root) list.push(root);
    return list;
  }

  private relocate(x: number, y: number): void {
    const s = this.state;
    if (!s) return;
    const o = this.options;
    const targets = (o.targets ?? []).map(resolve).filter((e): e is Element => e !== null);
    const at = locate(resolve(o.root), targets, o.scope, o.axis, x, y, s.id);
    this.publish({ ...s, x, y, ...(at ? { list: at.list, index: at.index } : {}) });
  }

  private stopFrames(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
  }

  private readonly tick = (): void => {
    this.frame = null;
    const s = this.state;
    if (!s) return;
    const o = this.options;
    let scrolled = false;
    const root = resolve(o.root) as HTMLElement | null;
    if (root) {
      if (isPaged(root)) {
        if (edgeScroll(root, s.x, s.y, { y: true })) scrolled = true;
        else {
          const next = pageFlip(root, s.x, s.y, performance.now(), this.cooldownEnd);
          if (next !== null) this.cooldownEnd = next;
        }
      } else if (edgeScroll(root, s.x, s.y, { x: true, y: true })) scrolled = true;
      if (root.scrollLeft !== this.rootScrollLeft) {
        this.rootScrollLeft = root.scrollLeft;
        scrolled = true;
      }
    }
    const list = findList(this.containers(), o.scope, s.list);
    const box = list ? scrollBoxOf(list, o.scope) : null;
    if (box && edgeScroll(box, s.x, s.y, { y: true })) scrolled = true;
    if (scrolled) this.relocate(s.x, s.y);
    this.frame = requestAnimationFrame(this.tick);
  };

  private selectionOff(): void {
    const body = document.body;
    const style = body.style as CSSStyleDeclaration & { webkitUserSelect: string };
    this.selection = { el: body, userSelect: style.userSelect, webkitUserSelect: style.webkitUserSelect };
    style.userSelect = "none";
    style.webkitUserSelect = "none";
  }

  private selectionBack(): void {
    const saved = this.selection;
    if (!saved) return;
    const style = saved.el.style as CSSStyleDeclaration & { webkitUserSelect: string };
    style.userSelect = saved.userSelect;
    style.webkitUserSelect = saved.webkitUserSelect;
    this.selection = null;
  }

  readonly start = (event: DragPress, id: string, list: string, index: number): void => {
    // One drag at a time: a second finger does not take over a running drag.
    if (this.gesture?.dragging) return;
    this.gesture?.cancel();
    const item = (event.currentTarget ?? event.target) as Element | null;
    const pressX = event.clientX;
    const pressY = event.clientY;
    const gesture = trackPointer(event, {
      touchDrag: true,
      onDragStart: (e) => {
        const rect = item?.getBoundingClientRect();
        const root = resolve(this.options.root);
        this.rootScrollLeft = root?.scrollLeft ?? 0;
        this.cooldownEnd = 0;
        this.publish({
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
        this.selectionOff();
        // A quick mouse may already be far from the press when the drag begins.
        this.relocate(e.clientX, e.clientY);
        this.frame = requestAnimationFrame(this.tick);
      },
      onDragMove: (e) => this.relocate(e.clientX, e.clientY),
      onDragEnd: (e) => {
        this.stopFrames();
        this.selectionBack();
        const s = this.state;
        this.gesture = null;
        this.publish(null);
        if (e && s && (s.list !== s.from.list || s.index !== s.from.index)) this.options.onDrop(s.id, s.list, s.index);
      },
      onClick: (e) => {
        this.gesture = null;
        this.options.onClick?.(id, e);
      },
    });
    this.gesture = gesture;
  };

  /** The options of the latest render. */
  use(options: ListDragOptions): void {
    this.options = options;
  }

  mount(): void {
    this.mounted = true;
  }

  /** Leaving mid-drag must still release the touch lock and the text selection. */
  unmount(): void {
    this.mounted = false;
    this.gesture?.cancel();
    this.gesture = null;
    this.stopFrames();
    this.selectionBack();
  }
}

export function useListDrag(options: ListDragOptions): ListDrag {
  const [drag, setDrag] = useState<DragState | null>(null);
  const [run] = useState(() => new ListDragRun(options, setDrag));
  useLayoutEffect(() => run.use(options));
  useEffect(() => {
    run.mount();
    return () => run.unmount();
  }, [run]);
  return { drag, start: run.start };
}
