import type { Clock } from "../util/time.js";

/** wall (15 digits, ms) : counter (5 digits) : device UUID, ordered as plain strings. */
export const STAMP = /^\d{15}:\d{5}:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** The device id in every stamp the service issues itself. */
export const SERVICE_DEVICE = "5e121ce0-57a4-4d3c-9b1e-000000000001";

/** Pushed stamps further ahead of the service's clock than this are refused. */
export const MAX_AHEAD_MS = 600_000;

const MAX_COUNTER = 99_999;

export function isStamp(value: unknown): value is string {
  return typeof value === "string" && STAMP.test(value);
}

export function stampWall(stamp: string): number {
  return Number(stamp.slice(0, 15));
}

export function formatStamp(wall: number, counter: number, device: string): string {
  return `${String(wall).padStart(15, "0")}:${String(counter).padStart(5, "0")}:${device}`;
}

/**
 * The service's own hybrid clock, for the cells it writes (purged_at and the like). Each
 * such stamp is made greater than the stamp already stored for that cell.
 */
export class ServiceClock {
  private wall = 0;
  private counter = 0;

  constructor(private readonly physical: Clock) {}

  load(stamp: string | null): void {
    if (stamp && isStamp(stamp)) this.observe(stamp);
  }

  last(): string {
    return formatStamp(this.wall, this.counter, SERVICE_DEVICE);
  }

  now(): string {
    const p = Math.round(this.physical());
    if (p > this.wall) {
      this.wall = p;
      this.counter = 0;
    } else if (this.counter < MAX_COUNTER) {
      this.counter++;
    } else {
      this.wall++;
      this.counter = 0;
    }
    return this.last();
  }

  observe(stamp: string): void {
    const wall = stampWall(stamp);
    const counter = Number(stamp.slice(16, 21));
    if (wall > this.wall || (wall === this.wall && counter > this.counter)) {
      this.wall = wall;
      this.counter = counter;
    }
  }

  /** A fresh stamp greater than `stored` (when given). */
  above(stored: string | undefined): string {
    if (stored !== undefined && isStamp(stored)) this.observe(stored);
    return this.now();
  }
}
