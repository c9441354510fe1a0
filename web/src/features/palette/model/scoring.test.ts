import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { editDistance, prepareQuery, scoreSubsequence, scoreText, scoreTypos, typosReachFurther } from "./scoring";

describe("scoreText", () => {
  it.each([
    ["tod", "Today", 898],
    ["tod", "Due today", 796],
    ["gph", "Graph", 332],
    ["", "Anything", 0],
    ["  TODAY ", "today", 1000],
    ["day", "Today", 698],
    ["plan week", "Week plan", 600 - 9 / 4],
    ["ode", "code-ode", 795],
    ["xyz", "Graph", null],
    ["rph", "Graph", null],
  ])("%j in %j scores %j", (query, text, want) => expect(scoreText(query, text)).toBe(want));

  it("prefers a later word-start occurrence over an earlier one mid-word", () => {
    expect(scoreText("plan", "explanation plan")).toBe(800 - 12);
  });

  it("clamps subsequence scores into 1…499", () => {
    expect(scoreSubsequence("a", "a" + " x".repeat(1000), true)).toBe(1);
    const best = scoreSubsequence("abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz", true);
    expect(best).toBe(499);
  });
});

describe("scoreTypos", () => {
  it.each([
    ["projetc", "Project plan", 156],
    ["project", "Project plan", 196],
    ["proj", "Project plan", 196],
    ["cat", "Cats and dogs", 196],
    ["cta", "Cat", null],
    ["meetnig notes", "Meeting notes 2024", 199 - 40 - 4],
    ["xylophone", "Project plan", null],
    ["", "Project plan", null],
    ["plan", "-- ##", null],
  ])("%j against %j scores %j", (query, text, want) => expect(scoreTypos(query, text)).toBe(want));
});

describe("editDistance", () => {
  it.each([
    ["abc", "abc", 1, 0],
    ["abc", "acb", 1, 1],
    ["ca", "abc", 3, 3],
    ["kitten", "sitting", 3, 3],
    ["kitten", "sitting", 2, 3],
    ["a", "abcd", 1, 2],
    ["", "", 0, 0],
  ])("%j → %j within %i is %i", (a, b, k, want) => expect(editDistance(a, b, k)).toBe(want));
});

// The scorers as plainly as the rules read, without the palette's shortcuts
// (prepared queries, reused rows, early exits): the fast ones must agree.
const plain = {
  wordStart(t: string, i: number) {
    return i === 0 || /[\s\-_/.:([“"'#]/.test(t[i - 1]!);
  },
  subsequence(q: string, t: string, prefer: boolean): number | null {
    let from = 0;
    let previous = -2;
    let score = 0;
    let first = -1;
    for (const ch of q) {
      let at = t.indexOf(ch, from);
      if (at < 0) return null;
      if (prefer && at !== previous + 1) {
        for (let later = at; later >= 0; later = t.indexOf(ch, later + 1)) {
          if (plain.wordStart(t, later)) {
            at = later;
            break;
          }
        }
      }
      score += at === previous + 1 ? 15 : plain.wordStart(t, at) ? 20 : -Math.min(10, at - from);
      if (first < 0) first = at;
      previous = at;
      from = at + 1;
    }
    if (!plain.wordStart(t, first)) return null;
    return Math.max(1, Math.min(499, Math.round(300 + score - t.length / 4)));
  },
  text(query: string, text: string): number | null {
    const q = query.trim().toLowerCase().replace(/\s+/g, " ");
    if (q === "") return 0;
    const t = text.toLowerCase();
    if (t === q) return 1000;
    if (t.startsWith(q)) return 900 - Math.min(50, t.length - q.length);
    const found: number[] = [];
    for (let i = t.indexOf(q); i >= 0; i = t.indexOf(q, i + 1)) found.push(i);
    const atWord = found.find((i) => plain.wordStart(t, i));
    if (atWord !== undefined) return 800 - Math.min(50, atWord);
    if (found.length > 0) return 700 - Math.min(50, found[0]!);
    const words = q.split(" ");
    if (words.length > 1 && words.every((w) => t.includes(w))) return 600 - Math.min(50, t.length / 4);
    const bare = q.replace(/ /g, "");
    return plain.subsequence(bare, t, true) ?? plain.subsequence(bare, t, false);
  },
  distance(a: string, b: string, k: number): number {
    const d = Array.from({ length: a.length + 1 }, (_, i) => Array.from({ length: b.length + 1 }, (_, j) => (i === 0 ? j : j === 0 ? i : 0)));
    for (let i = 1; i <= a.length; i++) {
      for (let j = 1; j <= b.length; j++) {
        d[i]![j] = Math.min(d[i - 1]![j]! + 1, d[i]![j - 1]! + 1, d[i - 1]![j - 1]! + (a[i - 1] === b[j - 1] ? 0 : 1));
        if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) d[i]![j] = Math.min(d[i]![j]!, d[i - 2]![j - 2]! + 1);
      }
    }
    return Math.min(d[a.length]![b.length]!, k + 1);
  },
  typos(query: string, text: string): number | null {
    const qs = query.toLowerCase().split(/\s+/).filter(Boolean);
    const ws = text.toLowerCase().split(/[\s\-_/.:,;()[\]“”"'#]+/).filter(Boolean);
    if (qs.length === 0 || ws.length === 0) return null;
    let total = 0;
    for (const q of qs) {
      const allowed = q.length >= 8 ? 2 : q.length >= 4 ? 1 : 0;
      const costs = ws.flatMap((w) => [w, ...[q.length - 1, q.length, q.length + 1].filter((n) => n >= 0 && n < w.length).map((n) => w.slice(0, n))]).map((w) => plain.distance(q, w, allowed));
      const cost = Math.min(allowed + 1, ...costs);
      if (cost > allowed) return null;
      total += cost;
    }
    return Math.max(1, 199 - total * 40 - Math.min(50, Math.floor(text.length / 4)));
  },
};

describe("the scorers against their plain reading", () => {
  it("agree on random queries and texts, seeded", () => {
    const { seed, int, pick } = seededRandom(testSeed("palette scorers"));
    const letters = "aabcdeeghilmnoprstt  -_/.:([“\"'#\t";
    const word = (n: number) => Array.from({ length: n }, () => pick([..."abcdegilmnoprst"])).join("");
    const text = (n: number) => Array.from({ length: n }, () => pick([...letters])).join("");
    for (let n = 0; n < 4000; n++) {
      const t = int(0, 3) === 0 ? `${word(int(1, 8))} ${word(int(1, 8))}-${word(int(0, 5))}` : text(int(0, 30));
      const q = int(0, 2) === 0 ? t.slice(int(0, 4), int(0, 12)) : int(0, 1) === 0 ? text(int(0, 6)) : `${word(int(1, 5))} ${word(int(0, 3))}`;
      expect(scoreText(q, t), `seed ${seed}: ${JSON.stringify(q)} in ${JSON.stringify(t)}`).toBe(plain.text(q, t));
      const a = word(int(0, 9));
      const b = int(0, 1) === 0 ? a.slice(0, int(0, a.length)) + word(int(0, 3)) : word(int(0, 9));
      const k = int(0, 3);
      expect(editDistance(a, b, k), `seed ${seed}: ${a} → ${b} within ${k}`).toBe(plain.distance(a, b, k));
      const title = `${word(int(2, 9))} ${b}, ${t}`;
      const typed = `${a} ${int(0, 1) === 0 ? word(int(0, 4)) : ""}`;
      expect(scoreTypos(typed, title), `seed ${seed}: ${JSON.stringify(typed)} typed for ${JSON.stringify(title)}`).toBe(plain.typos(typed, title));
    }
  });

  it("find no typo match beyond the plain score while every word is under 4 characters, seeded", () => {
    const { seed, int, pick } = seededRandom(testSeed("palette typo reach"));
    const word = (n: number) => Array.from({ length: n }, () => pick([..."abcdeilnorst"])).join("");
    const joins = [" ", "-", "_", "/", ".", ":", "(", "[", "“", "\"", "'", "#", ", ", "  "];
    let matched = 0;
    for (let n = 0; n < 4000; n++) {
      const words = Array.from({ length: int(1, 4) }, () => word(int(1, 7)));
      const title = words.map((w, i) => (i === 0 ? w : pick(joins) + w)).join("");
      // Mostly the starts of the title's words, so that the typo score matches often.
      const typed = Array.from({ length: int(1, 3) }, () => (int(0, 3) > 0 ? pick(words).slice(0, int(1, 3)) : word(int(1, 3)))).join(pick([" ", "  ", "\t"]));
      const q = prepareQuery(typed);
      expect(typosReachFurther(q), typed).toBe(false);
      if (scoreTypos(typed, title) === null) continue;
      matched++;
      expect(scoreText(typed, title), `seed ${seed}: ${JSON.stringify(typed)} typed for ${JSON.stringify(title)}`).not.toBeNull();
    }
    expect(matched).toBeGreaterThan(100);
    expect(typosReachFurther(prepareQuery("ab plan"))).toBe(true);
  });
});
