// Fractional order keys: lists arranged by hand sort by a string key, then by id.
// Placing an item writes a new key on that item alone, so a move is one field
// write and two devices reordering at once never renumber each other's lists.

export const ORDER_DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const BASE = ORDER_DIGITS.length;

function digitValue(ch: string | undefined): number {
  if (ch === undefined) return 0;
  const v = ORDER_DIGITS.indexOf(ch);
  return v < 0 ? 0 : v;
}

function isDigit(ch: string | undefined): boolean {
  return ch !== undefined && ch.length === 1 && ORDER_DIGITS.includes(ch);
}

function digitAt(value: number): string {
  return ORDER_DIGITS[Math.min(BASE - 1, Math.max(0, value))] as string;
}

/** A key between low and high (high null = open); the caller guarantees low < high. */
export function midKey(low: string, high: string | null): string {
  if (high !== null) {
    if (high === "") return keyAfter(low); // no room below an empty bound; only bad input gets here
    let n = 0;
    while (n < high.length && (low[n] ?? "0") === high[n]) n++;
    if (n > 0) return high.slice(0, n) + midKey(low.slice(n), high.slice(n));
  }
  const lo = low.length > 0 ? digitValue(low[0]) : 0;
  const hi = high !== null ? digitValue(high[0]) : BASE;
  if (hi - lo > 1) return digitAt(Math.floor((lo + hi + 1) / 2));
  if (high !== null && high.length > 1) return high[0] as string;
  return digitAt(lo) + midKey(low.slice(1), null);
}

/** A short key after the given one. */
export function keyAfter(key: string): string {
  const first = key[0];
  if (key === "" || !isDigit(first)) return key + "V";
  const d = digitValue(first);
  if (d < BASE - 1) return digitAt(d + 1);
  return key.length > 1 ? "z" + keyAfter(key.slice(1)) : "z1";
}

/** A key before the given one. */
export function keyBefore(key: string): string {
  const first = key[0];
  if (isDigit(first)) {
    const d = digitValue(first);
    if (d > 1) return digitAt(d - 1);
    if (d === 1) return key.length > 1 ? "1" : "0z";
    if (key.length > 1) return "0" + keyBefore(key.slice(1));
  }
  return midKey("", key);
}

/** A new key between two bounds; absent and "" are the open ends. Inverted or equal bounds give a key after low. */
export function keyBetween(low?: string | null, high?: string | null): string {
  const lo = low ?? "";
  const hi = high ?? "";
  if (lo === "" && hi === "") return "V";
  if (lo === "") return keyBefore(hi);
  if (hi === "") return keyAfter(lo);
  return lo < hi ? midKey(lo, hi) : keyAfter(lo);
}

/** n keys in ascending order between the bounds, by bisection so long runs stay short. */
export function keysBetween(low: string | null | undefined, high: string | null | undefined, n: number): string[] {
  if (n <= 0) return [];
  if (n === 1) return [keyBetween(low, high)];
  const m = keyBetween(low, high);
  const left = Math.floor(n / 2);
  return [...keysBetween(low, m, left), m, ...keysBetween(m, high, n - left - 1)];
}

export interface Ordered {
  id: string;
  order?: string | null;
}

function keyOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Sort by key as plain strings, absent keys first, then by id. */
export function compareByOrder(a: Ordered, b: Ordered): number {
  return compareText(keyOf(a.order), keyOf(b.order)) || compareText(a.id, b.id);
}

/** The same order for stored records, whose key lives in `fields.order`. */
export function compareRecordsByOrder(
  a: { id: string; fields: Record<string, unknown> },
  b: { id: string; fields: Record<string, unknown> },
): number {
  return compareText(keyOf(a.fields.order), keyOf(b.fields.order)) || compareText(a.id, b.id);
}

/** The greatest non-empty key among the records' `order` fields (pass trashed records too). */
export function lastOrderKey(records: Iterable<{ fields: Record<string, unknown> }>): string | null {
  let best: string | null = null;
  for (const r of records) {
    const k = keyOf(r.fields.order);
    if (k !== "" && (best === null || k > best)) best = k;
  }
  return best;
}

export interface RekeyOptions {
  /** Items whose present keys are not to be trusted (the dragged item, an insertion placeholder). */
  moved?: ReadonlySet<string>;
  /** Keyless items at the end of the list stay keyless. */
  keylessTail?: boolean;
}

/**
 * New keys for a list in the wanted order, touching only the items off the
 * longest run whose keys already increase. Returns id → new key for changed items.
 */
export function rekey(items: ReadonlyArray<{ id: string; order: string }>, options: RekeyOptions = {}): Map<string, string> {
  const moved = options.moved ?? new Set<string>();
  let length = items.length;
  if (options.keylessTail) {
    while (length > 0) {
      const last = items[length - 1]!;
      if (last.order !== "" || moved.has(last.id)) break;
      length--;
    }
  }

  const less = (a: number, b: number): boolean => {
    const x = items[a]!;
    const y = items[b]!;
    return x.order < y.order || (x.order === y.order && x.id < y.id);
  };

  // Longest strictly increasing run of trusted keys (patience method).
  const tops: number[] = [];
  const pred = new Map<number, number>();
  for (let i = 0; i < length; i++) {
    const item = items[i]!;
    if (item.order === "" || moved.has(item.id)) continue;
    let lo = 0;
    let hi = tops.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (less(tops[mid]!, i)) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) pred.set(i, tops[lo - 1]!);
    tops[lo] = i;
  }
  const chain: number[] = [];
  for (let at = tops.length > 0 ? tops[tops.length - 1] : undefined; at !== undefined; at = pred.get(at)) {
    chain.push(at);
  }
  chain.reverse();

  // No key fits between equal keys, so a later equal anchor with items between gives way.
  const anchors: number[] = [];
  for (const a of chain) {
    const prev = anchors[anchors.length - 1];
    if (prev !== undefined && items[prev]!.order === items[a]!.order && a - prev > 1) continue;
    anchors.push(a);
  }

  const result = new Map<string, string>();
  const fill = (from: number, to: number, low: string | null, high: string | null) => {
    const keys = keysBetween(low, high, to - from);
    for (let i = from; i < to; i++) {
      const item = items[i]!;
      const key = keys[i - from]!;
      if (key !== item.order) result.set(item.id, key);
    }
  };
  let start = 0;
  let low: string | null = null;
  for (const a of anchors) {
    fill(start, a, low, items[a]!.order);
    start = a + 1;
    low = items[a]!.order;
  }
  fill(start, length, low, null);
  return result;
}
