// The palette's scorers: fixed point values so that rankings stay
// predictable, and no fuzzy-search library. The palette scores one query
// against thousands of texts per keystroke, so the query is prepared once
// and callers may hand in texts they lower-cased ahead of time.

/** White space as `\s` knows it, by character code. */
function isSpaceCode(c: number): boolean {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 160) return false;
  return c === 160 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}

/** Characters after which a word starts: `-` `_` `/` `.` `:` `(` `[` `“` `"` `'` `#`. */
function isBreakCode(c: number): boolean {
  switch (c) {
    case 45: // -
    case 95: // _
    case 47: // /
    case 46: // .
    case 58: // :
    case 40: // (
    case 91: // [
    case 0x201c: // “
    case 34: // "
    case 39: // '
    case 35: // #
      return true;
    default:
      return false;
  }
}

function isWordStart(text: string, i: number): boolean {
  if (i === 0) return true;
  const before = text.charCodeAt(i - 1);
  return isSpaceCode(before) || isBreakCode(before);
}

/** A query made ready for scoring many texts. */
export interface PreparedQuery {
  /** Trimmed, lower-cased, runs of white space as one space. */
  readonly normal: string;
  /** Its words, when it has more than one. */
  readonly words: readonly string[] | null;
  /** Without its spaces, for the subsequence score. */
  readonly bare: string;
  /** Lower-cased words split on white space, for the typo score. */
  readonly typoWords: readonly string[];
}

let lastRaw: string | null = null;
let lastPrepared: PreparedQuery | null = null;

export function prepareQuery(query: string): PreparedQuery {
  if (query === lastRaw && lastPrepared) return lastPrepared;
  const normal = query.trim().toLowerCase().replace(/\s+/g, " ");
  const words = normal.split(" ");
  lastRaw = query;
  lastPrepared = {
    normal,
    words: words.length > 1 ? words : null,
    bare: normal.replace(/ /g, ""),
    typoWords: query
      .toLowerCase()
      .split(/\s+/)
      .filter((w) => w !== ""),
  };
  return lastPrepared;
}

export function normalizeQuery(query: string): string {
  return prepareQuery(query).normal;
}

/** Scores a query against a text: 1000 equal … 1 a weak subsequence; null when it doesn't match. */
export function scoreText(query: string, text: string): number | null {
  const q = prepareQuery(query);
  if (q.normal === "") return 0;
  return scoreLowered(q, text.toLowerCase());
}

/** `scoreText` of a prepared, non-empty query and an already lower-cased text. */
export function scoreLowered(query: PreparedQuery, t: string): number | null {
  const q = query.normal;
  if (t === q) return 1000;
  if (t.startsWith(q)) return 900 - Math.min(50, t.length - q.length);
  let at = t.indexOf(q);
  if (at >= 0) {
    const first = at;
    while (at >= 0) {
      if (isWordStart(t, at)) return 800 - Math.min(50, at);
      at = t.indexOf(q, at + 1);
    }
    return 700 - Math.min(50, first);
  }
  const words = query.words;
  if (words !== null && words.every((w) => t.includes(w))) return 600 - Math.min(50, t.length / 4);
  return scoreSubsequence(query.bare, t, true) ?? scoreSubsequence(query.bare, t, false);
}

/** Scores the query's characters found in order in the (lower-cased) text. */
export function scoreSubsequence(query: string, text: string, preferWordStarts: boolean): number | null {
  let from = 0;
  let previous = -2;
  let score = 0;
  let firstAtWordStart = false;
  for (let n = 0; n < query.length; n++) {
    const ch = query[n]!;
    let at = text.indexOf(ch, from);
    if (at < 0) return null;
    if (preferWordStarts && at !== previous + 1) {
      let later = at;
      while (later >= 0 && !isWordStart(text, later)) later = text.indexOf(ch, later + 1);
      if (later >= 0) at = later;
    }
    if (at === previous + 1) score += 15;
    else if (isWordStart(text, at)) score += 20;
    else score -= Math.min(10, at - from);
    if (n === 0) {
      firstAtWordStart = isWordStart(text, at);
      // Nothing after this can make a mid-word first match count.
      if (!firstAtWordStart) return null;
    }
    previous = at;
    from = at + 1;
  }
  if (!firstAtWordStart) return null;
  return Math.max(1, Math.min(499, Math.round(300 + score - text.length / 4)));
}

const TYPO_SPLIT = /[\s\-_/.:,;()[\]“”"'#]+/;

/** A title's lower-cased words as the typo score splits them. */
export function typoWordsOf(text: string): string[] {
  return text
    .toLowerCase()
    .split(TYPO_SPLIT)
    .filter((w) => w !== "");
}

/** Scores note titles so that a word or two with a typo still finds them. */
export function scoreTypos(query: string, text: string): number | null {
  return scoreTyposPrepared(prepareQuery(query), typoWordsOf(text), text.length);
}

/** `scoreTypos` of a prepared query and a title split ahead of time by `typoWordsOf`. */
export function scoreTyposPrepared(query: PreparedQuery, textWords: readonly string[], textLength: number): number | null {
  const queryWords = query.typoWords;
  if (queryWords.length === 0 || textWords.length === 0) return null;
  let total = 0;
  for (const q of queryWords) {
    const allowed = q.length >= 8 ? 2 : q.length >= 4 ? 1 : 0;
    let cost = allowed + 1;
    for (const w of textWords) {
      cost = Math.min(cost, boundedDistance(q, w, w.length, allowed));
      for (let len = Math.max(0, q.length - 1); len <= q.length + 1 && len < w.length && cost > 0; len++) {
        cost = Math.min(cost, boundedDistance(q, w, len, allowed));
      }
      if (cost === 0) break;
    }
    if (cost > allowed) return null;
    total += cost;
  }
  return Math.max(1, 199 - total * 40 - Math.min(50, Math.floor(textLength / 4)));
}

/**
 * Whether `scoreTyposPrepared` can match a text that `scoreLowered` turns
 * away. Not while every word is under 4 characters: then no edit is
 * allowed, so each word is the start of one of the text's words, and a
 * text that holds every word is one `scoreLowered` scores.
 */
export function typosReachFurther(query: PreparedQuery): boolean {
  return query.typoWords.some((w) => w.length >= 4);
}

/** A bit per character (its code mod 32) found in a lower-cased text, for `typosPossible`. */
export function charMaskOf(lowered: string): number {
  let mask = 0;
  for (let i = 0; i < lowered.length; i++) mask |= 1 << (lowered.charCodeAt(i) & 31);
  return mask;
}

/**
 * Whether `scoreTyposPrepared` can match a text whose characters give
 * `mask`: a query character the text lacks costs an edit wherever it is
 * placed, so a word with more of them than its allowed edits can't match.
 */
export function typosPossible(query: PreparedQuery, mask: number): boolean {
  for (const q of query.typoWords) {
    const allowed = q.length >= 8 ? 2 : q.length >= 4 ? 1 : 0;
    let missing = 0;
    for (let i = 0; i < q.length; i++) if ((mask & (1 << (q.charCodeAt(i) & 31))) === 0 && ++missing > allowed) return false;
  }
  return true;
}

/** Damerau–Levenshtein (optimal string alignment), answering at most k + 1. */
export function editDistance(a: string, b: string, k: number): number {
  return boundedDistance(a, b, b.length, k);
}

// Three rows reused by every call: the typo score runs thousands per keystroke.
let rows = [new Int32Array(32), new Int32Array(32), new Int32Array(32)] as const;

/** The distance between `a` and the first `bLength` characters of `b`, at most k + 1. */
function boundedDistance(a: string, b: string, bLength: number, k: number): number {
  if (Math.abs(a.length - bLength) > k) return k + 1;
  const width = bLength + 1;
  if (rows[0].length < width) rows = [new Int32Array(width * 2), new Int32Array(width * 2), new Int32Array(width * 2)];
  let [before, previous, row] = rows;
  for (let j = 0; j < width; j++) previous[j] = j;
  for (let i = 1; i <= a.length; i++) {
    row[0] = i;
    let rowMin = i;
    const ai = a.charCodeAt(i - 1);
    for (let j = 1; j <= bLength; j++) {
      const bj = b.charCodeAt(j - 1);
      let d = Math.min(previous[j]! + 1, row[j - 1]! + 1, previous[j - 1]! + (ai === bj ? 0 : 1));
      if (i > 1 && j > 1 && ai === b.charCodeAt(j - 2) && a.charCodeAt(i - 2) === bj) d = Math.min(d, before[j - 2]! + 1);
      row[j] = d;
      if (d < rowMin) rowMin = d;
    }
    if (rowMin > k) return k + 1;
    const spare = before;
    before = previous;
    previous = row;
    row = spare;
  }
  return Math.min(previous[bLength]!, k + 1);
}
