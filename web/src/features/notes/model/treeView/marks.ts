// Marking the query's words in a title or snippet, by plain string search:
// no pattern is built from what the user typed, so "(" or "*" is just text.

export interface MarkedPart {
  text: string;
  marked: boolean;
}

export function queryWords(query: string): string[] {
  return [...new Set(query.toLowerCase().split(/\s+/).filter((w) => w !== ""))];
}

/** The text in parts, the words (compared ignoring case) marked; overlapping matches join. */
export function markWords(text: string, words: readonly string[]): MarkedPart[] {
  if (text === "") return [];
  const lower = text.toLowerCase();
  // toLowerCase can change the length of some characters; then marks would land wrong.
  if (lower.length !== text.length || words.length === 0) return [{ text, marked: false }];
  const hit = new Uint8Array(text.length);
  for (const word of words) {
    for (let at = lower.indexOf(word); at !== -1; at = lower.indexOf(word, at + 1)) hit.fill(1, at, at + word.length);
  }
  const parts: MarkedPart[] = [];
  let start = 0;
  for (let i = 1; i <= text.length; i++) {
    if (i === text.length || hit[i] !== hit[start]) {
      parts.push({ text: text.slice(start, i), marked: hit[start] === 1 });
      start = i;
    }
  }
  return parts;
}
