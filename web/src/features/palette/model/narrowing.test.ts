import { describe, expect, it } from "vitest";
import { seededRandom, type SeededRandom } from "../../../lib/random";
import { visitMatches } from "./narrowing";
import { charMaskOf, prepareQuery, scoreLowered, scoreTyposPrepared, typoWordsOf, typosPossible } from "./scoring";

// Few letters, spaces and word breaks, so that random queries often match in
// each of the ways `scoreLowered` knows (contained, all words, in order).
const LETTERS = "abcdeé  -/.";

function text(rnd: SeededRandom, max: number): string {
  let out = "";
  for (let n = rnd.int(0, max); n > 0; n--) out += rnd.pick([...LETTERS]);
  return out;
}

/** A typing session: mostly one more character, sometimes a deletion, a cleared box or a pasted word. */
function queries(rnd: SeededRandom, count: number): string[] {
  const out: string[] = [];
  let q = "";
  for (let i = 0; i < count; i++) {
    const roll = rnd.random();
    if (roll < 0.6) q += rnd.pick([..."ABCDabcde  -"]);
    else if (roll < 0.85) q = q.slice(0, -rnd.int(1, 3));
    else if (roll < 0.92) q = "";
    else q += text(rnd, 5);
    out.push(q);
  }
  return out;
}

function fromScratch(lowers: readonly string[], query: string): [number, number][] {
  const q = prepareQuery(query);
  const out: [number, number][] = [];
  lowers.forEach((t, at) => {
    const score = scoreLowered(q, t);
    if (score !== null) out.push([at, score]);
  });
  return out;
}

describe("narrowing the matches as the query grows", () => {
  it("finds the same texts with the same scores, in the same order, as scoring them all", () => {
    const rnd = seededRandom();
    console.log(`narrowing property seed ${rnd.seed}`);
    for (let round = 0; round < 40; round++) {
      const lowers = Array.from({ length: 300 }, () => text(rnd, 14).toLowerCase());
      for (const query of queries(rnd, 60)) {
        const q = prepareQuery(query);
        const got: [number, number][] = [];
        visitMatches(lowers, q.normal, lowers.length, (at) => scoreLowered(q, lowers[at]!), (at, score) => got.push([at, score]));
        expect(got, `seed ${rnd.seed}, query ${JSON.stringify(query)}`).toEqual(fromScratch(lowers, query));
      }
    }
  });
});

describe("typosPossible", () => {
  it("never rules out a text the typo score matches", () => {
    const rnd = seededRandom();
    console.log(`typo filter property seed ${rnd.seed}`);
    let ruledOut = 0;
    for (let i = 0; i < 20_000; i++) {
      const title = text(rnd, 16);
      const q = prepareQuery(text(rnd, 10));
      const possible = typosPossible(q, charMaskOf(title.toLowerCase()));
      if (!possible) ruledOut++;
      if (!possible) expect(scoreTyposPrepared(q, typoWordsOf(title), title.length), `seed ${rnd.seed}: ${JSON.stringify([q.normal, title])}`).toBeNull();
    }
    // The filter has to rule something out to be worth its while.
    expect(ruledOut).toBeGreaterThan(0);
  });

  it.each([
    ["a short word with a missing letter", "cat", "a dog", false],
    ["a long word may lack one letter", "plans", "planet", true],
    ["but not two", "plxyn", "planet", false],
    ["every word counts", "plan zzz", "plan", false],
  ])("%s", (_name, query, title, want) => expect(typosPossible(prepareQuery(query), charMaskOf(title))).toBe(want));
});
