// Note search: exact title, title prefix, title words, alias words, body
// words, in that order of rank (0 to 4).
import { compareLocale, compareText } from "./siblingOrder";
import { noteSnippet } from "./snippets";
import { normalizeTitle } from "./titles";
import type { NoteView } from "./views";

export interface RankedNote {
  note: NoteView;
  rank: number;
  detail: string | null;
}

/** How many results the note picker, the palette and everyone else ask for. */
export const PICKER_LIMIT = 8;
export const PALETTE_LIMIT = 30;
export const DEFAULT_LIMIT = 50;

export function NoteRanking(
  notes: readonly NoteView[],
  query: string,
  bodyOf: (id: string) => string | undefined,
  limit = DEFAULT_LIMIT,
): RankedNote[] {
  const q = normalizeTitle(query);
  if (q === "") {
    return [...notes]
      .sort((a, b) => b.createdAt - a.createdAt || compareText(b.id, a.id))
      .slice(0, limit)
      .map((note) => ({ note, rank: 0, detail: null }));
  }
  const words = q.split(/\s+/).filter((w) => w !== "");
  const hasAll = (text: string): boolean => words.every((w) => text.includes(w));
  const out: RankedNote[] = [];
  for (const note of notes) {
    const title = normalizeTitle(note.title);
    if (title === q) out.push({ note, rank: 0, detail: null });
    else if (title.startsWith(q)) out.push({ note, rank: 1, detail: null });
    else if (hasAll(title)) out.push({ note, rank: 2, detail: null });
    else {
      const alias = note.aliases.find((a) => hasAll(normalizeTitle(a)));
      if (alias !== undefined) {
        out.push({ note, rank: 3, detail: alias });
        continue;
      }
      const body = bodyOf(note.id);
      if (body === undefined) continue;
      const lower = body.toLowerCase();
      if (!hasAll(lower)) continue;
      const at = lower.indexOf(words[0]!);
      out.push({ note, rank: 4, detail: noteSnippet(body, at, at + words[0]!.length, 100) });
    }
  }
  return firstRanked(out, limit);
}

const byRank = (a: RankedNote, b: RankedNote): number => a.rank - b.rank || compareLocale(a.note.title, b.note.title) || compareText(a.note.id, b.note.id);

/**
 * The first `limit` matches in rank order. A short query matches most notes,
 * so the rest is never sorted: each match is only weighed against the last
 * one kept.
 */
function firstRanked(matches: RankedNote[], limit: number): RankedNote[] {
  if (matches.length <= limit) return matches.sort(byRank);
  const kept: RankedNote[] = [];
  for (const match of matches) {
    if (kept.length === limit && byRank(match, kept[limit - 1]!) >= 0) continue;
    let lo = 0;
    let hi = kept.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (byRank(kept[mid]!, match) <= 0) lo = mid + 1;
      else hi = mid;
    }
    kept.splice(lo, 0, match);
    if (kept.length > limit) kept.pop();
  }
  return kept;
}
