// The drag and drop engine shared by every list that the user arranges by hand.
export * from "./constants";
export { trackPointer, type Gesture, type PointerDown, type PointerHandlers } from "./trackPointer";
export { lockTouchScroll, runningTouchDrags } from "./touchLock";
export { locate, ownItems, listAttribute, itemAttribute, type Axis, type DropPosition } from "./locate";
export { edgeStep, edgeDelta, edgeScroll, isPaged, pageFlip, type Axes, type Scrollable } from "./edgeScroll";
export { withPlaceholder, isPlaceholder, PLACEHOLDER, type Placeholder } from "./placeholder";
export { useListDrag, type DragState, type ListDrag, type ListDragOptions, type DragPress, type ElementSource } from "./useListDrag";
export { orderForDrop, stepIndex, type OrderedItem } from "./reorder";
