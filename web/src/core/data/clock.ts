// Hybrid logical clock: stamps that order the writes of every device as
// plain strings, and the offset between the service's clock and ours.

export const GREATEST_COUNTER = 99999;
/** A reply slower than this does not correct the offset. */
export const LONGEST_TRUSTED_ROUND_TRIP = 5000;
/** How far the wall may run ahead of corrected time before it is pulled back. */
export const PULL_BACK_THRESHOLD = 300000;
const WALL_WIDTH = 15;
const COUNTER_WIDTH = 5;

export interface ParsedStamp {
  wall: number;
  counter: number;
  device: string;
}

/** Milliseconds; the system clock unless a test gives its own. */
export type TimeSource = () => number;

export const systemTime: TimeSource = () => Date.now();

export function formatStamp(wall: number, counter: number, device: string): string {
  return `${String(wall).padStart(WALL_WIDTH, "0")}:${String(counter).padStart(COUNTER_WIDTH, "0")}:${device}`;
}

/** Splits a stamp at its colons; everything after the second colon is the device id. */
export function parseStamp(stamp: string): ParsedStamp {
  const parts = stamp.split(":");
  return {
    wall: Number(parts[0]),
    counter: Number(parts[1]),
    device: parts.slice(2).join(":"),
  };
}

/**
 * The wall and counter of a stamp when both are sound whole numbers. A
 * damaged stamp must never move the clock: it would make every later stamp
 * unreadable.
 */
function position(stamp: unknown): { wall: number; counter: number } | undefined {
  if (typeof stamp !== "string") return undefined;
  const { wall, counter } = parseStamp(stamp);
  if (!Number.isSafeInteger(wall) || wall < 0) return undefined;
  if (!Number.isInteger(counter) || counter < 0 || counter > GREATEST_COUNTER) return undefined;
  return { wall, counter };
}

export class HybridClock {
  wall = 0;
  counter = 0;
  offset = 0;
  readonly device: string;
  readonly physical: TimeSource;

  constructor(device: string, physical: TimeSource = systemTime) {
    this.device = device;
    this.physical = physical;
  }

  /** Takes the wall and counter of a stored stamp (not its device) and the stored offset. */
  load(stamp: string | undefined | null, offset: unknown): void {
    const at = position(stamp);
    if (at) {
      this.wall = at.wall;
      this.counter = at.counter;
    }
    this.offset = typeof offset === "number" && Number.isFinite(offset) ? offset : 0;
  }

  last(): string {
    return formatStamp(this.wall, this.counter, this.device);
  }

  /** Server-corrected time in whole milliseconds. */
  corrected(): number {
    return Math.round(this.physical() + this.offset);
  }

  now(): string {
    const p = this.corrected();
    if (p > this.wall) {
      this.wall = p;
      this.counter = 0;
    } else if (this.counter < GREATEST_COUNTER) {
      this.counter += 1;
    } else {
      this.wall += 1;
      this.counter = 0;
    }
    return this.last();
  }

  /**
   * A fresh stamp that also sorts after `previous`, the stamp of the value
   * being replaced. After a pull-back the wall can sit below a stamp this
   * device wrote or saw earlier; a write must still win over what it replaces.
   * The clock itself stays where it was pulled back to.
   */
  nowAfter(previous: string | undefined): string {
    const fresh = this.now();
    if (previous === undefined || fresh > previous) return fresh;
    const at = position(previous);
    if (!at) return fresh;
    return at.counter < GREATEST_COUNTER
      ? formatStamp(at.wall, at.counter + 1, this.device)
      : formatStamp(at.wall + 1, 0, this.device);
  }

  /** Adopts a greater remote position; never issues a stamp. */
  observe(stamp: string): void {
    const at = position(stamp);
    if (!at) return;
    if (at.wall > this.wall || (at.wall === this.wall && at.counter > this.counter)) {
      this.wall = at.wall;
      this.counter = at.counter;
    }
  }

  /**
   * Corrects the offset from one round trip: the service's time belongs to
   * the midpoint. A reply without a usable time, or too slow, changes nothing.
   */
  sync(serverTime: unknown, sentAt: number, receivedAt: number): void {
    if (typeof serverTime !== "number" || !Number.isFinite(serverTime)) return;
    if (receivedAt - sentAt > LONGEST_TRUSTED_ROUND_TRIP) return;
    this.offset = Math.round(serverTime - (sentAt + receivedAt) / 2);
    const p = this.corrected();
    if (this.wall > p + PULL_BACK_THRESHOLD) {
      this.wall = p;
      this.counter = 0;
    }
  }
}
