// Saving Home's layout: at once, or during a drag at most every 500 ms.
// A save that would store what is already stored is skipped, but only when
// something is stored: the first save of the default layout always writes.
import { sameWidgets, type Widget } from "./layout";

export const SAVE_SOON_MS = 500;

export interface SaverPorts {
  /** The stored list, or null while nothing is stored. */
  stored: () => readonly Widget[] | null;
  /** The full list to store for the shown one (hidden widgets appended). */
  complete: (shown: readonly Widget[]) => Widget[];
  write: (list: Widget[]) => void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export class LayoutSaver {
  private pending: readonly Widget[] | null = null;
  private timer: unknown = null;

  constructor(private readonly ports: SaverPorts) {}

  save(shown: readonly Widget[]): void {
    this.cancel();
    const list = this.ports.complete(shown);
    const stored = this.ports.stored();
    if (stored !== null && sameWidgets(stored, list)) return;
    this.ports.write(list);
  }

  /** Keeps the latest list and writes it 500 ms after the first call of a burst. */
  saveSoon(shown: readonly Widget[]): void {
    this.pending = shown;
    if (this.timer !== null) return;
    const setTimer = this.ports.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.timer = setTimer(() => {
      this.timer = null;
      this.flush();
    }, SAVE_SOON_MS);
  }

  /** Writes a pending list now (the page is going away). */
  flush(): void {
    const list = this.pending;
    if (list === null) return;
    this.save(list);
  }

  private cancel(): void {
    this.pending = null;
    if (this.timer !== null) {
      (this.ports.clearTimer ?? ((h) => clearTimeout(h as ReturnType<typeof setTimeout>)))(this.timer);
      this.timer = null;
    }
  }
}
