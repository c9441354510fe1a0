// Test helpers: synthetic pointer events and layout boxes for jsdom.

export function pointer(
  type: string,
  init: { id?: number; kind?: string; x?: number; y?: number; button?: number } = {},
): PointerEvent {
  return new PointerEvent(type, {
    pointerId: init.id ?? 1,
    pointerType: init.kind ?? "mouse",
    clientX: init.x ?? 0,
    clientY: init.y ?? 0,
    button: init.button ?? 0,
    bubbles: true,
    cancelable: true,
  });
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Gives an element a fixed layout box (jsdom lays nothing out). */
export function place(el: Element, box: Box): void {
  const rect = {
    ...box,
    x: box.left,
    y: box.top,
    right: box.left + box.width,
    bottom: box.top + box.height,
    toJSON: () => box,
  };
  Object.defineProperty(el, "getBoundingClientRect", { value: () => rect, configurable: true });
  Object.defineProperty(el, "getClientRects", { value: () => [rect], configurable: true });
}
