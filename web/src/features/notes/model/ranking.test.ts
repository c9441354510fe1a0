// The ranking remembers what each query matched and searches only those
// notes again as the query grows; the results must be the ones a search
// from scratch gives, whatever is typed and whatever the bodies do.
import { describe, expect, it } from "vitest";
import { seededRandom, testSeed, type SeededRandom } from "../../../lib/random";
import { note } from "../testing/views";
import { NoteRanking, type RankedNote } from "./ranking";
import { compareLocale, compareText } from "./siblingOrder";
import { noteSnippet } from "./snippets";
import { normalizeTitle } from "./titles";
import type { NoteView } from "./views";

/** The ranking as written plainly: every note checked, every match sorted. */
function fromScratch(notes: readonly NoteView[], query: string, bodyOf: (id: string) => string | undefined, limit: number): RankedNote[] {
  const q = normalizeTitle(query);
  if (q === "") return NoteRanking(notes, query, bodyOf, limit);
  const words = q.split(/\s+/).filter((w) => w !== "");
  const hasAll = (text: string) => words.every((w) => text.includes(w));
  const found: { note: NoteView; rank: number; detail: string | null }[] = [];
  for (const n of notes) {
    const title = normalizeTitle(n.title);
    if (title === q) found.push({ note: n, rank: 0, detail: null });
    else if (title.startsWith(q)) found.push({ note: n, rank: 1, detail: null });
    else if (hasAll(title)) found.push({ note: n, rank: 2, detail: null });
    else {
      const alias = n.aliases.find((a) => hasAll(normalizeTitle(a)));
      if (alias !== undefined) found.push({ note: n, rank: 3, detail: alias });
      else {
        const body = bodyOf(n.id);
        if (body === undefined) continue;
        const lower = body.toLowerCase();
        if (!hasAll(lower)) continue;
        const at = lower.indexOf(words[0]!);
        found.push({ note: n, rank: 4, detail: noteSnippet(body, at, at + words[0]!.length, 100) });
      }
    }
  }
  found.sort((a, b) => a.rank - b.rank || compareLocale(a.note.title, b.note.title) || compareText(a.note.id, b.note.id));
  return found.slice(0, limit);
}

const PIECES = ["ab", "ba", "b", "a", "bo", "Boat", "É", "é", "x", "  ", " ", "ab ba", "o"];
const KEYS = ["a", "b", "o", " ", "x", "é", "A", "B"];

const text = (rnd: SeededRandom, parts: number) => Array.from({ length: parts }, () => rnd.pick(PIECES)).join(rnd.pick(["", " "]));
/** The same text as a new string, as a body reloaded from its store reads. */
const copyOf = (s: string) => ` ${s}`.slice(1);

function randomNotes(rnd: SeededRandom, count: number): NoteView[] {
  return Array.from({ length: count }, (_, i) => note(`n${i}`, { title: text(rnd, rnd.int(0, 3)), aliases: rnd.random() < 0.3 ? [text(rnd, 2), text(rnd, 1)] : [], created_at: rnd.int(0, 5) }));
}

/** The next query: a key typed, one taken back, a paste, or a fresh start. */
function nextQuery(rnd: SeededRandom, query: string): string {
  const r = rnd.random();
  if (r < 0.55) return query + rnd.pick(KEYS);
  if (r < 0.75) return query.slice(0, Math.max(0, query.length - rnd.int(1, 2)));
  if (r < 0.85) return query + text(rnd, rnd.int(1, 2));
  if (r < 0.95) return text(rnd, rnd.int(0, 2));
  return "";
}

const shown = (ranked: readonly RankedNote[]) => ranked.map((r) => [r.note.id, r.rank, r.detail]);

describe("NoteRanking as the query grows", () => {
  it("ranks each query as a search from scratch would, through typing, pastes, body and note changes", () => {
    const seed = testSeed("NoteRanking narrowing");
    const rnd = seededRandom(seed);
    for (let round = 0; round < 40; round++) {
      let notes = randomNotes(rnd, rnd.int(0, 60));
      const bodies = new Map<string, string>();
      for (const n of notes) if (rnd.random() < 0.6) bodies.set(n.id, text(rnd, rnd.int(0, 5)));
      // The palette reads only the bodies on the device; the notes list reads them all.
      const hidden = new Set(notes.filter(() => rnd.random() < 0.2).map((n) => n.id));
      const readers = [(id: string) => bodies.get(id), (id: string) => (hidden.has(id) ? undefined : bodies.get(id))];
      let query = "";
      for (let step = 0; step < 60; step++) {
        const change = rnd.random();
        const id = `n${rnd.int(0, Math.max(0, notes.length - 1))}`;
        if (change < 0.08) bodies.set(id, text(rnd, rnd.int(0, 5)));
        else if (change < 0.12) bodies.delete(id);
        else if (change < 0.16 && bodies.has(id)) bodies.set(id, copyOf(bodies.get(id)!));
        else if (change < 0.18) hidden.add(id);
        else if (change < 0.2 && notes.length > 0) {
          // A note renamed: a new snapshot, with the other notes' views kept.
          const at = rnd.int(0, notes.length - 1);
          notes = notes.map((n, i) => (i === at ? note(n.id, { title: text(rnd, 2), aliases: n.aliases, created_at: n.createdAt }) : n));
        }
        query = nextQuery(rnd, query);
        const bodyOf = rnd.pick(readers);
        const limit = rnd.pick([1, 3, 8, 30, 1000]);
        expect(shown(NoteRanking(notes, query, bodyOf, limit)), `seed ${seed}, round ${round}, step ${step}, query ${JSON.stringify(query)}`).toEqual(
          shown(fromScratch(notes, query, bodyOf, limit)),
        );
      }
    }
  });

  it.each([
    ["a body that loads after the first letter", ["b", "bo"], (bodies: Map<string, string>) => bodies.set("quiet", "a boat trip"), ["loud", "quiet"]],
    ["a body edited to drop the word", ["bo", "boa"], (bodies: Map<string, string>) => bodies.set("loud", "nothing"), []],
    ["a body edited to the same words", ["bo", "boa"], (bodies: Map<string, string>) => bodies.set("loud", copyOf("boats")), ["loud"]],
  ])("sees %s", (_, [first, second], change, want) => {
    const notes = [note("quiet", { title: "Quiet" }), note("loud", { title: "Loud" })];
    const bodies = new Map([["loud", "boats"]]);
    const bodyOf = (id: string) => bodies.get(id);
    NoteRanking(notes, first!, bodyOf);
    change(bodies);
    expect(NoteRanking(notes, second!, bodyOf).map((r) => r.note.id)).toEqual(want);
  });
});
