// The gesture of a swiped task row, without the DOM: which way a press goes,
// where the row sits while dragged, and what a release does.

export const SWIPE = {
  /** A press that moves less than this has no axis yet. */
  slop: 10,
  /** Horizontal when the horizontal travel exceeds this many times the vertical. */
  axisBias: 1.2,
  complete: 96,
  reveal: 56,
  /** Width of the open actions. */
  actions: 144,
  /** px/ms. */
  flick: 0.5,
  longPress: 450,
  /** Moving more than this before the long press fires cancels it. */
  longPressSlop: 5,
  ease: 220,
  slideOut: 200,
} as const;

export type Axis = "x" | "y";

/** The axis of a press that has travelled (dx, dy), or null while it is within the slop. */
export function axisOf(dx: number, dy: number): Axis | null {
  if (Math.hypot(dx, dy) < SWIPE.slop) return null;
  return Math.abs(dx) > SWIPE.axisBias * Math.abs(dy) ? "x" : "y";
}

/** Where the row sits for a finger travel: past ±144 the movement is damped to 4 × √excess. */
export function rowOffset(travel: number, actionsOpen: boolean): number {
  const raw = (actionsOpen ? -SWIPE.actions : 0) + travel;
  const limit = SWIPE.actions;
  if (raw > limit) return limit + 4 * Math.sqrt(raw - limit);
  if (raw < -limit) return -limit - 4 * Math.sqrt(-raw - limit);
  return raw;
}

export type Release = "complete" | "open" | "close";

/** What a release does, from the offset and the velocity of the last move (px/ms, rightwards positive). */
export function releaseOf(offset: number, velocity: number): Release {
  if (offset >= SWIPE.complete || (velocity > SWIPE.flick && offset > SWIPE.complete / 2)) return "complete";
  if (velocity > SWIPE.flick) return "close";
  if (offset <= -SWIPE.reveal || (velocity < -SWIPE.flick && offset < -20)) return "open";
  return "close";
}

export interface SwipeStep {
  axis: Axis | null;
  offset: number;
  /** The offset crossed the completion line in this move (going right). */
  crossed: boolean;
}

/** Follows one press: moves with their times, then the release. */
export class SwipeGesture {
  private axis: Axis | null = null;
  private lastX: number;
  private lastT: number;
  private velocity = 0;
  private offset: number;
  private moved = 0;

  constructor(
    private readonly startX: number,
    private readonly startY: number,
    startT: number,
    private readonly actionsOpen: boolean,
  ) {
    this.lastX = startX;
    this.lastT = startT;
    this.offset = actionsOpen ? -SWIPE.actions : 0;
  }

  /** The chosen axis, once there is one. */
  get direction(): Axis | null {
    return this.axis;
  }

  /** Whether the long press may still fire: no axis yet and not moved past its slop. */
  get stillForLongPress(): boolean {
    return this.axis === null && this.moved <= SWIPE.longPressSlop;
  }

  move(x: number, y: number, t: number): SwipeStep {
    const dx = x - this.startX;
    const dy = y - this.startY;
    this.moved = Math.max(this.moved, Math.hypot(dx, dy));
    if (this.axis === null) this.axis = axisOf(dx, dy);
    const before = this.offset;
    if (this.axis === "x") {
      const dt = t - this.lastT;
      if (dt > 0) this.velocity = (x - this.lastX) / dt;
      this.offset = rowOffset(dx, this.actionsOpen);
    }
    this.lastX = x;
    this.lastT = t;
    return { axis: this.axis, offset: this.offset, crossed: before < SWIPE.complete && this.offset >= SWIPE.complete };
  }

  /** The release, or null for a gesture that never went sideways. */
  release(): Release | null {
    return this.axis === "x" ? releaseOf(this.offset, this.velocity) : null;
  }
}
