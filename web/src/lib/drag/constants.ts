// Feel of the drag engine, in CSS pixels and milliseconds.
export const MOUSE_THRESHOLD = 4;
export const TOUCH_THRESHOLD = 8;
export const LONG_PRESS = 300;
export const DRAG_VIBRATION = 10;
/** A swipe travels more than this horizontally, and more than twice its vertical travel. */
export const SWIPE_DISTANCE = 60;
export const EDGE_ZONE = 56;
export const MAX_EDGE_STEP = 18;
export const FLIP_COOLDOWN = 1000;
export const FLIP_TOLERANCE = 4;
/** A container is paged when its first page is at least this share of its width. */
export const PAGED_SHARE = 0.8;
