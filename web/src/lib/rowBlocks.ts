// Long lists grouped into blocks of rows, so the browser skips whole blocks
// off screen instead of checking every row. Where a block starts depends on
// the row's own key, not on its place: a row added or removed elsewhere
// leaves every other block as it was, so their rows keep their elements.
import { Cyrb53 } from "./cyrb53";

export interface RowBlock<T> {
  /** The key of the block's first row, stable while that row stays first. */
  key: string;
  rows: T[];
}

/**
 * About one row in `every` starts a block. No block grows past `max` rows;
 * that cap is by place, but a run of `max` rows none of which starts a block
 * is rare enough not to matter.
 */
export function rowBlocks<T>(rows: readonly T[], keyOf: (row: T) => string, every = 50, max = 400): RowBlock<T>[] {
  const blocks: RowBlock<T>[] = [];
  let current: RowBlock<T> | null = null;
  for (const row of rows) {
    const key = keyOf(row);
    if (!current || current.rows.length >= max || new Cyrb53().str(key).value() % every === 0) {
      current = { key, rows: [] };
      blocks.push(current);
    }
    current.rows.push(row);
  }
  return blocks;
}
