// Holds that put some work off while any is in force: each release counts
// once, however often it is called, and the last one lets the work go on.

export class Holds {
  private count = 0;

  /** `onFree` runs when the last hold in force is released. */
  constructor(private readonly onFree: () => void) {}

  /** Whether any hold is in force. */
  get held(): boolean {
    return this.count > 0;
  }

  /** Takes a hold; the returned function releases it. */
  take(): () => void {
    this.count++;
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.count--;
      if (this.count === 0) this.onFree();
    };
  }
}
