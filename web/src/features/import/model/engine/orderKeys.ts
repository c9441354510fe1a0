// Order keys for a run of imported items: after everything of the type that
// exists, then the item's running number in fixed-width base 62, then "V",
// so imported items sort after what is there and among themselves in order.
import type { RecordEngine } from "../../../../core/data/engine";
import { ORDER_DIGITS, keyAfter, lastOrderKey } from "../../../../lib/orderKeys";

export interface OrderKeyRun {
  next(): string;
}

/** Keys for `count` items of a type, taken one by one. */
export function importOrderKeys(engine: RecordEngine, type: string, count: number): OrderKeyRun {
  const prefix = keyAfter(lastOrderKey(engine.all(type)) ?? "");
  let width = 1;
  for (let room = ORDER_DIGITS.length; room < count; room *= ORDER_DIGITS.length) width++;
  let n = 0;
  return {
    next() {
      let digits = "";
      for (let v = n++, i = 0; i < width; i++, v = Math.floor(v / ORDER_DIGITS.length)) digits = ORDER_DIGITS[v % ORDER_DIGITS.length] + digits;
      return `${prefix}${digits}V`;
    },
  };
}
