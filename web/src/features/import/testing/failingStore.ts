// A cell store that refuses every write while `failing` is on, as a full
// disk or a revoked storage permission does.
import type { Cell } from "../../../core/data/cell";
import { MemoryCellStore } from "../../tasks/testing/engine";

export class FailingStore extends MemoryCellStore {
  failing = false;

  override async putCells(cells: readonly Cell[]): Promise<void> {
    if (this.failing) throw new Error("The disk is full");
    return super.putCells(cells);
  }
}
