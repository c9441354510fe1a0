// The nearest known word to a typo: an option the word begins (two letters
// or more) counts as half an edit; otherwise the optimal-string-alignment
// distance. Short words may be off by one edit, longer ones by two.

/** Edits (insert, delete, substitute, swap two neighbours) between two words. */
export function osaDistance(a: string, b: string): number {
  const d: number[][] = Array.from({ length: a.length + 1 }, (_, i) => Array.from({ length: b.length + 1 }, (_, j) => (i === 0 ? j : j === 0 ? i : 0)));
  for (let i = 1; i <= a.length; i++) {
    const row = d[i] as number[];
    const prev = d[i - 1] as number[];
    for (let j = 1; j <= b.length; j++) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let best = Math.min((prev[j] as number) + 1, (row[j - 1] as number) + 1, (prev[j - 1] as number) + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) best = Math.min(best, ((d[i - 2] as number[])[j - 2] as number) + 1);
      row[j] = best;
    }
  }
  return (d[a.length] as number[])[b.length] as number;
}

export function closestWord(word: string, options: readonly string[]): string | null {
  const w = word.toLocaleLowerCase();
  let best: string | null = null;
  let bestDistance = Infinity;
  for (const option of options) {
    const o = option.toLocaleLowerCase();
    const distance = w.length >= 2 && o.startsWith(w) ? 0.5 : osaDistance(w, o);
    if (distance < bestDistance) [best, bestDistance] = [option, distance];
  }
  const limit = w.length <= 4 ? 1 : 2;
  return bestDistance <= limit ? best : null;
}
