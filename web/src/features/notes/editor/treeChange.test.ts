// The check that lets the decorations keep what they drew when the parser
// hands over a tree that only grew beyond the visible text.
import { markdownLanguage } from "@codemirror/lang-markdown";
import { TreeFragment, type Tree } from "@lezer/common";
import { describe, expect, it } from "vitest";
import { sameTreeIn } from "./treeChange";

const parser = markdownLanguage.parser;

/** The tree of `text` parsed only up to `stop`, as a parse cut short leaves it. */
function partial(text: string, stop: number): Tree {
  const parse = parser.startParse(text);
  parse.stopAt(stop);
  for (;;) {
    const tree = parse.advance();
    if (tree) return tree;
  }
}

/** The whole tree of `text`, reusing what `before` parsed as the parser does. */
function finished(text: string, before: Tree): Tree {
  const parse = parser.startParse(text, TreeFragment.addTree(before));
  for (;;) {
    const tree = parse.advance();
    if (tree) return tree;
  }
}

const section = (n: number): string =>
  `## Section ${n}\n\nSome **bold** and a [[Note ${n}]] link.\n\n- one\n- [ ] two\n\n> quoted\n\n| A | B |\n|--|--|\n| ${n} | x |\n\n`;
const long = Array.from({ length: 200 }, (_, n) => section(n)).join("");

describe("whether the visible part of the tree changed", () => {
  const cut = long.indexOf("## Section 120");
  const before = partial(long, cut);
  const after = finished(long, before);

  it.each([
    ["well before where the first parse stopped", long.indexOf("## Section 40"), long.indexOf("## Section 60"), true],
    ["up to where the first parse ended", long.indexOf("## Section 100"), before.length - 1, true],
    ["reaching past where the first parse ended", long.indexOf("## Section 100"), before.length + 5, false],
    ["beyond the stop", long.indexOf("## Section 150"), long.indexOf("## Section 160"), false],
  ] as const)("%s: the same is %s", (_, from, to, same) => {
    expect(before.length).toBeLessThan(long.length);
    expect(sameTreeIn(before, after, from, to)).toBe(same);
  });

  it("is not the same after a parse of other text", () => {
    const other = long.replace("## Section 50", "```\n## Section 50");
    expect(sameTreeIn(after, parser.parse(other), long.indexOf("## Section 60"), long.indexOf("## Section 61"))).toBe(false);
    expect(sameTreeIn(after, after, 0, long.length)).toBe(true);
  });
});
