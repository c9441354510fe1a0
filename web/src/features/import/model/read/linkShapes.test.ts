// The one-pass link shapes find exactly what the regular expressions that
// describe them find, on random link-like texts; the expressions stay here
// as the reference.
import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../../lib/random";
import { codeSpans, embedShape, findShapes, imageShape, isSpace, linkShape, looseLinkShape, stopAt, wikiShape, type Shape } from "./linkShapes";

const URL_TAIL = String.raw`\(\s*(<[^>\n]*>|[^\s)]+)(\s+(?:"[^"\n]*"|'[^'\n]*'))?\s*\)`;
const shapes: [string, Shape, RegExp][] = [
  ["embed", embedShape, /!\[\[([^[\]\n]*)\]\]/g],
  ["wiki link", wikiShape, /(?<!!)\[\[([^[\]\n]*)\]\]/g],
  ["image", imageShape, new RegExp(String.raw`!\[([^\]\n]*)\]` + URL_TAIL, "g")],
  ["link", linkShape, new RegExp(String.raw`(?<![!\]])\[([^\]\n]*)\]` + URL_TAIL, "g")],
  ["loose link", looseLinkShape, /!?\[([^\]\n]*)\]\([^)\n]*\)/g],
];

/** Inline code spans as a search from every run of backquotes finds them. */
function spansBySearch(line: string): { start: number; end: number }[] {
  const out: { start: number; end: number }[] = [];
  let i = 0;
  while (i < line.length) {
    if (line[i] !== "`") {
      i++;
      continue;
    }
    let n = 0;
    while (line[i + n] === "`") n++;
    const run = "`".repeat(n);
    let close = -1;
    for (let j = line.indexOf(run, i + n); j >= 0; j = line.indexOf(run, j + 1)) {
      if (line[j - 1] !== "`" && line[j + n] !== "`") {
        close = j;
        break;
      }
    }
    if (close < 0) {
      i += n;
      continue;
    }
    out.push({ start: i, end: close + n });
    i = close + n;
  }
  return out;
}

// Whole shapes and their parts, so that a few thousand texts hold every kind, whole and broken.
const PIECES = ["![[", "a.md]]", "![](", "[x](", "](<", '> "t")', " 't')", "![", "[[", "]]", "](", "[", "]", "(", ")", "<", ">", '"', "'", " ", "  ", "\t", "\n", "\u2028", "\u00a0", "a", "b.png", "x.md", "#", "|", "!", "\\", "`", "``", "```", "https://e.org/"];

describe("link shapes", () => {
  it("are found as their regular expressions find them", () => {
    const seed = testSeed("link shapes against their expressions");
    const rnd = seededRandom(seed);
    // Compared as JSON first: the matcher's deep equality for each of the
    // 24,000 comparisons took minutes on a busy machine; a difference still
    // goes through it, for its message.
    const json = (value: unknown) => JSON.stringify(value, (_key, v: unknown) => (v === undefined ? "(undefined)" : v));
    const same = (found: unknown, expected: unknown, what: string) => {
      if (json(found) !== json(expected)) expect(found, what).toEqual(expected);
    };
    for (let round = 0; round < 4000; round++) {
      const text = Array.from({ length: rnd.int(0, 24) }, () => rnd.pick(PIECES)).join("");
      for (const [name, shape, pattern] of shapes) {
        const expected = [...text.matchAll(pattern)].map((m) => ({ start: m.index, end: m.index + m[0].length, groups: m.slice(1) }));
        same(findShapes(text, shape), expected, `${name} in ${JSON.stringify(text)}, seed ${seed}`);
      }
      same(codeSpans(text), spansBySearch(text), `code spans in ${JSON.stringify(text)}, seed ${seed}`);
    }
  });

  it("reads white space as \\s does", () => {
    const differ: number[] = [];
    for (let c = 0; c <= 0xffff; c++) if (isSpace(c) !== /\s/.test(String.fromCharCode(c))) differ.push(c);
    expect(differ).toEqual([]);
  });

  it.each([
    ["a newline and brackets", "[]\n"],
    ["one character", ">"],
    ["no characters", ""],
    ["a repeated character", "))\n)"],
    ["the first and last code units", "\u0000\uffff"],
    ["a surrogate pair, as its two halves", "😀\n"],
  ])("stop at %s: exactly the code units the characters hold", (_, chars) => {
    const stop = stopAt(chars);
    expect(stop.length).toBe(0x10000);
    const differ: number[] = [];
    for (let c = 0; c <= 0xffff; c++) if ((stop[c] === 1) !== chars.includes(String.fromCharCode(c)) || stop[c]! > 1) differ.push(c);
    expect(differ).toEqual([]);
  });
});
