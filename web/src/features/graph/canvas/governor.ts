// Drops drawing quality while frames run slow during movement, and brings
// it back once the view has been still for a while.
export class QualityGovernor {
  level = 0;
  private lastStep = -Infinity;
  private lastMove = -Infinity;

  /** After a moving frame that took `ms` (draw time or interval). */
  frame(ms: number, now: number): void {
    this.lastMove = now;
    if (ms > 20 && this.level < 2 && now - this.lastStep > 100) {
      this.level++;
      this.lastStep = now;
    }
  }

  /** True when the level just returned to 0 (redraw then). */
  settle(now: number): boolean {
    if (this.level > 0 && now - this.lastMove >= 500) {
      this.level = 0;
      return true;
    }
    return false;
  }
}
