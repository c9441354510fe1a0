// A fixed number of slots for note-body exchanges. Waiters are served in
// queue order, except that a note shown in an editor goes to the front.

export type Release = () => void;

interface Waiter {
  key: string;
  grant: () => void;
}

export class SlotPool {
  private active = 0;
  private readonly waiting: Waiter[] = [];

  constructor(private readonly size: number) {}

  /** Resolves with the slot's release once a slot is free. `urgent` waiters go to the front. */
  take(key: string, urgent: boolean): Promise<Release> {
    return new Promise((resolve) => {
      const grant = (): void => {
        this.active++;
        let released = false;
        resolve(() => {
          if (released) return;
          released = true;
          this.release();
        });
      };
      if (this.active < this.size && this.waiting.length === 0) grant();
      else if (urgent) this.waiting.unshift({ key, grant });
      else this.waiting.push({ key, grant });
    });
  }

  /** Moves a waiting key to the front of the queue (an editor just opened it). */
  promote(key: string): void {
    const at = this.waiting.findIndex((w) => w.key === key);
    if (at <= 0) return;
    const [waiter] = this.waiting.splice(at, 1);
    this.waiting.unshift(waiter!);
  }

  /** Keys waiting, in the order they will be served. */
  queued(): string[] {
    return this.waiting.map((w) => w.key);
  }

  private release(): void {
    this.active--;
    const next = this.waiting.shift();
    if (next) next.grant();
  }
}
