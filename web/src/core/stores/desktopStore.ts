// Cells and replica metadata behind the desktop shell's store commands. The
// shell keeps the chosen location's store open, so this takes no name.
import { trackWrite } from "./writes";
import { flag, isObject, listAnswer, type Invoke } from "../platform";
import type { Cell, CellClock } from "../data/cell";
import type { CellStore } from "../data/store";

export class DesktopStore implements CellStore {
  constructor(private readonly invoke: Invoke) {}

  /** Every stored cell, with `dirty` as the number 0 or 1. The engine checks each cell. */
  async allCells(): Promise<Cell[]> {
    const reply = listAnswer("store_all_cells", await this.invoke("store_all_cells"));
    return reply.map((cell) => (isObject(cell) ? { ...cell, dirty: flag(cell.dirty) ? 1 : 0 } : cell)) as Cell[];
  }

  async putCells(cells: readonly Cell[]): Promise<void> {
    if (cells.length === 0) return;
    await trackWrite(this.invoke("store_put_cells", { cells }));
  }

  async markClean(pushed: readonly CellClock[]): Promise<void> {
    if (pushed.length === 0) return;
    const clocks = pushed.map(({ t, id, f, h }) => ({ t, id, f, h }));
    await trackWrite(this.invoke("store_mark_clean", { pushed: clocks }));
  }

  async markAllDirty(): Promise<void> {
    await trackWrite(this.invoke("store_mark_all_dirty"));
  }

  /** The stored value; a missing key and a stored null are both nothing. */
  async getMeta(key: string): Promise<unknown> {
    const value = await this.invoke("store_get_meta", { key });
    return value === null ? undefined : value;
  }

  async setMeta(key: string, value: unknown): Promise<void> {
    await trackWrite(this.invoke("store_set_meta", { key, value: value === undefined ? null : value }));
  }
}
