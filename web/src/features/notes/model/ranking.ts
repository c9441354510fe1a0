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
  const index = titleIndex(notes);
  const titles = index.titles;
  const from = candidatesOf(index, notes, q, bodyOf);
  const n = from ? from.length : notes.length;
  const out: Match[] = [];
  const hits = new Int32Array(n);
  for (let k = 0; k < n; k++) {
    const i = from ? from[k]! : k;
    const note = notes[i]!;
    const title = titles[i]!;
    if (title === q) out.push({ i, rank: 0, detail: null });
    else if (title.startsWith(q)) out.push({ i, rank: 1, detail: null });
    else if (hasAll(title)) out.push({ i, rank: 2, detail: null });
    else {
      const alias = aliasMatch(note.aliases, hasAll);
      if (alias !== undefined) {
        out.push({ i, rank: 3, detail: alias });
      } else {
        const body = bodyOf(note.id);
        index.bodies[i] = body;
        if (body === undefined) continue;
        const lower = loweredBody(note, body);
        if (!hasAll(lower)) continue;
        out.push({ i, rank: 4, detail: { body, at: lower.indexOf(words[0]!), length: words[0]!.length } });
      }
    }
    hits[out.length - 1] = i;
  }
  remember(index, q, out.length === n ? hits : hits.slice(0, out.length));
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
  /** The notes that matched each query of a chain typed into this list, each query extending the one before. */
  chain: { q: string; hits: Int32Array }[];
  /** The body each note was last searched with (the text's own string), so a changed one is seen. */
  bodies: (string | undefined)[];
}

// Normalised titles and the title order, once per notes snapshot instead of
// per keystroke (the snapshot's lists are new whenever a note changes).
const titleIndexes = new WeakMap<readonly NoteView[], TitleIndex>();

function titleIndex(notes: readonly NoteView[]): TitleIndex {
  let hit = titleIndexes.get(notes);
  if (!hit) titleIndexes.set(notes, (hit = { titles: notes.map((n) => normalizeTitle(n.title)), places: null, chain: [], bodies: [] }));
  return hit;
}

/** How many queries of one chain are kept: a long paste needs only its nearest prefixes. */
const CHAIN_LIMIT = 32;

/**
 * The notes that can still match `q`: a note matches when its title, an
 * alias or its body holds every word of the query, and each word of a
 * query is inside a word of any query that starts with it. So only the
 * matches of the longest earlier query `q` starts with are searched again,
 * unless a note it turned away has a different body now (loaded or
 * edited since); then every note is. Null: every note.
 */
function candidatesOf(index: TitleIndex, notes: readonly NoteView[], q: string, bodyOf: (id: string) => string | undefined): Int32Array | null {
  const chain = index.chain;
  while (chain.length > 0 && !q.startsWith(chain[chain.length - 1]!.q)) chain.pop();
  const top = chain[chain.length - 1];
  if (!top) return null;
  const hits = top.hits;
  let next = 0;
  for (let i = 0; i < notes.length; i++) {
    if (next < hits.length && hits[next] === i) {
      next++;
      continue;
    }
    if (bodyOf(notes[i]!.id) !== index.bodies[i]) {
      chain.length = 0;
      return null;
    }
  }
  return hits;
}

function remember(index: TitleIndex, q: string, hits: Int32Array): void {
  const chain = index.chain;
  if (chain[chain.length - 1]?.q === q) chain.pop();
  if (chain.length >= CHAIN_LIMIT) chain.shift();
  chain.push({ q, hits });
}

// Aliases normalised once per list of aliases (a note's view keeps its list while the note is unchanged).
const normalAliases = new WeakMap<readonly string[], readonly string[]>();

function aliasMatch(aliases: readonly string[], hasAll: (text: string) => boolean): string | undefined {
  if (aliases.length === 0) return undefined;
  let normal = normalAliases.get(aliases);
  if (!normal) normalAliases.set(aliases, (normal = aliases.map(normalizeTitle)));
  const at = normal.findIndex(hasAll);
  return at < 0 ? undefined : aliases[at];
}

// Bodies lower-cased once per text instead of per keystroke, kept with the note's view.
const lowerBodies = new WeakMap<NoteView, { body: string; lower: string }>();

function loweredBody(note: NoteView, body: string): string {
  const hit = lowerBodies.get(note);
  if (hit && hit.body === body) return hit.lower;
  const lower = body.toLowerCase();
  lowerBodies.set(note, { body, lower });
  return lower;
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
