// The palette's scorers: fixed point values so that rankings stay
// predictable, and no fuzzy-search library.

const WORD_BREAK = new Set(["-", "_", "/", ".", ":", "(", "[", "“", '"', "'", "#"]);
const SPACE = /\s/;

function isWordStart(text: string, i: number): boolean {
  if (i === 0) return true;
  const before = text[i - 1]!;
  return before === " " || WORD_BREAK.has(before) || SPACE.test(before);
}

// The palette scores one query against thousands of texts in a row.
let lastQuery = "";
let lastNormal = "";

export function normalizeQuery(query: string): string {
  if (query !== lastQuery) {
    lastQuery = query;
    lastNormal = query.trim().toLowerCase().replace(/\s+/g, " ");
  }
  return lastNormal;
}

/** Scores a query against a text: 1000 equal … 1 a weak subsequence; null when it doesn't match. */
export function scoreText(query: string, text: string): number | null {
  const q = normalizeQuery(query);
  if (q === "") return 0;
  const t = text.toLowerCase();
  if (t === q) return 1000;
  if (t.startsWith(q)) return 900 - Math.min(50, t.length - q.length);
  let at = t.indexOf(q);
  let first = -1;
  while (at >= 0) {
    if (first < 0) first = at;
    if (isWordStart(t, at)) return 800 - Math.min(50, at);
    at = t.indexOf(q, at + 1);
  }
  if (first >= 0) return 700 - Math.min(50, first);
  const words = q.split(" ");
  if (words.length > 1 && words.every((w) => t.includes(w))) return 600 - Math.min(50, t.length / 4);
  const bare = q.replace(/ /g, "");
  return scoreSubsequence(bare, t, true) ?? scoreSubsequence(bare, t, false);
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
    if (n === 0) firstAtWordStart = isWordStart(text, at);
    previous = at;
    from = at + 1;
  }
  if (!firstAtWordStart) return null;
  return Math.max(1, Math.min(499, Math.round(300 + score - text.length / 4)));
}

const TYPO_SPLIT = /[\s\-_/.:,;()[\]“”"'#]+/;

/** Scores note titles so that a word or two with a typo still finds them. */
export function scoreTypos(query: string, text: string): number | null {
  const queryWords = query.toLowerCase().split(/\s+/).filter((w) => w !== "");
  const textWords = text.toLowerCase().split(TYPO_SPLIT).filter((w) => w !== "");
  if (queryWords.length === 0 || textWords.length === 0) return null;
  let total = 0;
  for (const q of queryWords) {
    const allowed = q.length >= 8 ? 2 : q.length >= 4 ? 1 : 0;
    let cost = allowed + 1;
    for (const w of textWords) {
      cost = Math.min(cost, editDistance(q, w, allowed));
      for (let len = Math.max(0, q.length - 1); len <= q.length + 1 && len < w.length && cost > 0; len++) {
        cost = Math.min(cost, editDistance(q, w.slice(0, len), allowed));
      }
      if (cost === 0) break;
    }
    if (cost > allowed) return null;
    total += cost;
  }
  return Math.max(1, 199 - total * 40 - Math.min(50, Math.floor(text.length / 4)));
}

/** Damerau–Levenshtein (optimal string alignment), answering at most k + 1. */
export function editDistance(a: string, b: string, k: number): number {
  if (Math.abs(a.length - b.length) > k) return k + 1;
  const width = b.length + 1;
  let before = new Int32Array(width);
  let previous = new Int32Array(width);
  let row = new Int32Array(width);
  for (let j = 0; j < width; j++) previous[j] = j;
  for (let i = 1; i <= a.length; i++) {
    row[0] = i;
    let rowMin = i;
    for (let j = 1; j <= b.length; j++) {
      const sub = a.charCodeAt(i - 1) === b.charCodeAt(j - 1) ? 0 : 1;
      let d = Math.min(previous[j]! + 1, row[j - 1]! + 1, previous[j - 1]! + sub);
      if (i > 1 && j > 1 && a.charCodeAt(i - 1) === b.charCodeAt(j - 2) && a.charCodeAt(i - 2) === b.charCodeAt(j - 1)) d = Math.min(d, before[j - 2]! + 1);
      row[j] = d;
      if (d < rowMin) rowMin = d;
    }
    if (rowMin > k) return k + 1;
    const spare = before;
    before = previous;
    previous = row;
    row = spare;
  }
  return Math.min(previous[b.length]!, k + 1);
}
