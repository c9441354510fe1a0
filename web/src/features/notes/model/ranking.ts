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
  const titles = titleIndex(notes).titles;
  const out: Match[] = [];
  for (let i = 0; i < notes.length; i++) {
    const note = notes[i]!;
    const title = titles[i]!;
    if (title === q) out.push({ i, rank: 0, detail: null });
    else if (title.startsWith(q)) out.push({ i, rank: 1, detail: null });
    else if (hasAll(title)) out.push({ i, rank: 2, detail: null });
    else {
      const alias = note.aliases.find((a) => hasAll(normalizeTitle(a)));
      if (alias !== undefined) {
        out.push({ i, rank: 3, detail: alias });
        continue;
      }
      const body = bodyOf(note.id);
      if (body === undefined) continue;
      const lower = body.toLowerCase();
      if (!hasAll(lower)) continue;
      out.push({ i, rank: 4, detail: { body, at: lower.indexOf(words[0]!), length: words[0]!.length } });
    }
  }
  // The excerpt is cut only for the matches kept.
  return firstRanked(notes, out, limit).map(({ i, rank, detail }) => ({
    note: notes[i]!,
    rank,
    detail: detail === null || typeof detail === "string" ? detail : noteSnippet(detail.body, detail.at, detail.at + detail.length, 100),
  }));
}

/** A match by its place in the list searched; a body match keeps where its first word is. */
interface Match {
  i: number;
  rank: number;
  detail: string | null | { body: string; at: number; length: number };
}

interface TitleIndex {
  /** The searched titles, normalised. */
  titles: string[];
  /** Each note's place when all are in result order (title, then id); made when a search first needs it. */
  places: Int32Array | null;
}

// Normalised titles and the title order, once per notes snapshot instead of
// per keystroke (the snapshot's lists are new whenever a note changes).
const titleIndexes = new WeakMap<readonly NoteView[], TitleIndex>();

function titleIndex(notes: readonly NoteView[]): TitleIndex {
  let hit = titleIndexes.get(notes);
  if (!hit) titleIndexes.set(notes, (hit = { titles: notes.map((n) => normalizeTitle(n.title)), places: null }));
  return hit;
}

const byTitle = (a: NoteView, b: NoteView): number => compareLocale(a.title, b.title) || compareText(a.id, b.id);

function placesOf(notes: readonly NoteView[]): Int32Array {
  const index = titleIndex(notes);
  if (!index.places) {
    const order = notes.map((_, i) => i).sort((a, b) => byTitle(notes[a]!, notes[b]!));
    const places = new Int32Array(notes.length);
    order.forEach((i, place) => (places[i] = place));
    index.places = places;
  }
  return index.places;
}

/**
 * The first `limit` matches in rank order, then title. A short query matches
 * most notes, so the rest is never sorted: each match is only weighed
 * against the last one kept, by its place in the title order of the whole
 * list, which is worked out once per snapshot.
 */
function firstRanked(notes: readonly NoteView[], matches: Match[], limit: number): Match[] {
  if (matches.length <= limit) return matches.sort((a, b) => a.rank - b.rank || byTitle(notes[a.i]!, notes[b.i]!));
  const places = placesOf(notes);
  const key = (m: Match): number => m.rank * notes.length + places[m.i]!;
  const kept: Match[] = [];
  const keys: number[] = [];
  for (const match of matches) {
    const k = key(match);
    if (kept.length === limit && k >= keys[limit - 1]!) continue;
    let lo = 0;
    let hi = kept.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (keys[mid]! <= k) lo = mid + 1;
      else hi = mid;
    }
    kept.splice(lo, 0, match);
    keys.splice(lo, 0, k);
    if (kept.length > limit) {
      kept.pop();
      keys.pop();
    }
  }
  return kept;
}
