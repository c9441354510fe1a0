// Typing only ever lengthens the query most of the time, and a text that
// `scoreLowered` rejects for a query it also rejects for every query that
// starts with it (a longer text to contain, longer words to find, more
// characters to find in order). So each list of texts remembers which of
// its texts matched the queries typed into it, and the next query that
// extends one of them scores only those.

/** Matching indices remembered for a chain of queries, each extending the one before. */
export class QueryNarrowing {
  private readonly chain: { normal: string; hits: Int32Array }[] = [];

  /**
   * The indices that can still match the prepared query `normal`: those
   * that matched the longest remembered query it starts with, in ascending
   * order; null when none is remembered (every index is a candidate).
   */
  candidates(normal: string): Int32Array | null {
    while (this.chain.length > 0 && !normal.startsWith(this.chain[this.chain.length - 1]!.normal)) this.chain.pop();
    return this.chain.length > 0 ? this.chain[this.chain.length - 1]!.hits : null;
  }

  /** Remembers the indices that matched `normal`; call right after `candidates(normal)`. */
  remember(normal: string, hits: Int32Array): void {
    const top = this.chain[this.chain.length - 1];
    if (top?.normal === normal) return;
    // A query pasted far past the last one only needs its nearest prefixes.
    if (this.chain.length >= CHAIN_LIMIT) this.chain.shift();
    this.chain.push({ normal, hits });
  }
}

const CHAIN_LIMIT = 64;

const narrowings = new WeakMap<object, QueryNarrowing>();

/** The narrowing kept for one list of texts (a snapshot's titles, say); a new list starts afresh. */
export function narrowingOf(texts: object): QueryNarrowing {
  let hit = narrowings.get(texts);
  if (!hit) narrowings.set(texts, (hit = new QueryNarrowing()));
  return hit;
}

/**
 * Calls `visit` with every index of `count` texts that `score` scores (not
 * null) for the prepared query `normal`, in ascending order, scoring only the
 * candidates left by earlier queries it extends. `score` must reject a text
 * for every query that extends one it rejects the text for.
 */
export function visitMatches(texts: object, normal: string, count: number, score: (at: number) => number | null, visit: (at: number, score: number) => void): void {
  const narrowing = narrowingOf(texts);
  const from = narrowing.candidates(normal);
  const n = from ? from.length : count;
  const hits = new Int32Array(n);
  let found = 0;
  for (let k = 0; k < n; k++) {
    const at = from ? from[k]! : k;
    const s = score(at);
    if (s === null) continue;
    hits[found++] = at;
    visit(at, s);
  }
  narrowing.remember(normal, found === n ? hits : hits.slice(0, found));
}
