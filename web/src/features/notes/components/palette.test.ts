// The palette's notes merge the note search's ranked results with the
// titles' own scores and the typo score, reusing what earlier keys found;
// they must be the items a plain pass over every note gives.
import { describe, expect, it } from "vitest";
import { seededRandom, testSeed, type SeededRandom } from "../../../lib/random";
import { LIMITS_QUERY, prepareQuery, scoreLowered, scoreTypos, type PaletteContext, type PaletteItem } from "../../palette";
import { NoteRanking, PALETTE_LIMIT } from "../model/ranking";
import type { NoteView } from "../model/views";
import { note } from "../testing/views";
import { noteItems } from "./palette";

const SCORES = [1000, 900, 700, 600, 400];

/** Every note scored afresh: the search's results first, then the best of the rest by score and list order. */
function plainItems(bodyOf: (id: string) => string | undefined, query: string, notes: readonly NoteView[], titles: Map<string, string>) {
  const ranked = NoteRanking([...notes], query, bodyOf, PALETTE_LIMIT);
  const out = ranked.map(({ note: n, rank, detail }) => ({ key: `note:${n.id}`, label: titles.get(n.id) ?? n.title, score: query === "" ? 0 : (SCORES[rank] ?? 400), detail }));
  if (query === "") return out;
  const seen = new Set(ranked.map((r) => r.note.id));
  const q = prepareQuery(query);
  const rest: { at: number; score: number }[] = [];
  notes.forEach((n, at) => {
    if (seen.has(n.id)) return;
    const label = titles.get(n.id) ?? n.title;
    const score = scoreLowered(q, label.toLowerCase()) ?? scoreTypos(query, label);
    if (score !== null) rest.push({ at, score });
  });
  rest.sort((a, b) => b.score - a.score || a.at - b.at);
  for (const { at, score } of rest.slice(0, LIMITS_QUERY.Notes)) out.push({ key: `note:${notes[at]!.id}`, label: titles.get(notes[at]!.id) ?? notes[at]!.title, score, detail: null });
  return out;
}

const shown = (items: readonly PaletteItem[]) => items.map((i) => ({ key: i.key, label: i.label, score: i.score, detail: i.detail ?? null }));

const WORDS = ["plan", "plna", "garden", "gardne", "review", "reveiw", "call", "invoice", "draft", "meeting", "Plan", "o", "x1"];
const KEYS = ["p", "l", "a", "n", " ", "g", "r", "e", "v", "i", "w", "d", "x"];

function randomTitle(rnd: SeededRandom): string {
  return Array.from({ length: rnd.int(1, 3) }, () => rnd.pick(WORDS)).join(rnd.pick([" ", "-", " "]));
}

function nextQuery(rnd: SeededRandom, query: string): string {
  const r = rnd.random();
  if (r < 0.55) return query + rnd.pick(KEYS);
  if (r < 0.75) return query.slice(0, Math.max(0, query.length - rnd.int(1, 3)));
  if (r < 0.88) return query + (rnd.random() < 0.5 ? " " : "") + rnd.pick(WORDS);
  if (r < 0.96) return randomTitle(rnd).slice(0, rnd.int(1, 12));
  return "";
}

describe("the palette's notes", () => {
  it("are the items a plain pass over every note gives, through typing, pastes and new snapshots", () => {
    const seed = testSeed("palette notes");
    const rnd = seededRandom(seed);
    const context = { navigate: () => undefined } as unknown as PaletteContext;
    for (let round = 0; round < 30; round++) {
      const make = () => Array.from({ length: rnd.int(0, 80) }, (_, i) => note(`n${round}-${i}`, { title: randomTitle(rnd), created_at: rnd.int(0, 20) }));
      let notes = make();
      let titles = new Map(notes.filter(() => rnd.random() < 0.1).map((n) => [n.id, `${n.title} (2)`]));
      const bodies = new Map(notes.filter(() => rnd.random() < 0.3).map((n) => [n.id, randomTitle(rnd)]));
      const bodyOf = (id: string) => bodies.get(id);
      const withBodies = { ...context, bodyOf } as PaletteContext;
      let query = "";
      for (let step = 0; step < 50; step++) {
        if (rnd.random() < 0.05) {
          notes = make();
          titles = new Map();
        }
        query = nextQuery(rnd, query);
        expect(shown(noteItems(withBodies, query, notes, titles)), `seed ${seed}, round ${round}, step ${step}, query ${JSON.stringify(query)}`).toEqual(
          plainItems(bodyOf, query, notes, titles),
        );
      }
    }
  });
});
