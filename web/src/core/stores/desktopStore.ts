// Cells and replica metadata behind the desktop shell's store commands. The
// shell keeps the chosen location's store open, so this takes no name.
import { trackWrite } from "./writes";
import { ColumnsError, decodeCellColumns, encodeCellColumns } from "./cellColumns";
import { flag, isObject, listAnswer, unreadable, type Invoke } from "../platform";
import type { Cell, CellClock } from "../data/cell";
import type { CellStore } from "../data/store";
import { markStep, timed } from "../../lib/timing";

/** Saves of this many cells or more go as columns. */
export const COLUMNS_FROM = 256;
/** The most a raw request body may hold (the shell's limit). */
const MAX_BODY = 16 * 1024 * 1024;

export class DesktopStore implements CellStore {
  constructor(private readonly invoke: Invoke) {}

  /**
   * Every stored cell, with `dirty` as the number 0 or 1. Asked for as
   * columns; a JSON list is read too. The engine checks each cell.
   */
  async allCells(): Promise<Cell[]> {
    const reply = await this.invoke("store_all_cells", { form: "columns" }, { bytes: true });
    markStep("store:all cells answered");
    if (reply instanceof ArrayBuffer) {
      try {
        return timed("store:decode columns", () => decodeCellColumns(reply));
      } catch (error) {
        if (error instanceof ColumnsError || error instanceof SyntaxError || error instanceof TypeError) {
          throw unreadable("store_all_cells");
        }
        throw error;
      }
    }
    const list = listAnswer("store_all_cells", reply);
    return list.map((cell) => (isObject(cell) ? { ...cell, dirty: flag(cell.dirty) ? 1 : 0 } : cell)) as Cell[];
  }

  /**
   * Large saves go as columns (when they fit one request body), small ones as
   * JSON. The shell replaces each cell by key whatever its stamp, so stamps
   * given up need no mention.
   */
  async putCells(cells: readonly Cell[], _givenUp?: readonly CellClock[]): Promise<void> {
    if (cells.length === 0) return;
    const columns = cells.length >= COLUMNS_FROM ? encodeCellColumns(cells) : null;
    if (columns && columns.length <= MAX_BODY) {
      await trackWrite(this.invoke("store_put_cells", columns));
      return;
    }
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
