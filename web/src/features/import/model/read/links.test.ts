import { describe, expect, it } from "vitest";
import { convertImportLinks, proseLines, type LinkLookup } from "./links";

const notes = new Map([
  ["Plans.md", "n:plans"],
  ["sub/Deep.md", "n:deep"],
  ["db/Table.csv", "n:table"],
]);
const fileSet = new Set(["img/cat one.png", "sub/doc.pdf"]);
const lookup: LinkLookup = {
  noteByPath: (p) => notes.get(p) ?? null,
  noteByName: (n) => [...notes].find(([p]) => p.replace(/^.*\//, "").replace(/\.md$/, "") === n)?.[1] ?? null,
  file: (p) => (fileSet.has(p) ? p : null),
  fileByName: (n) => [...fileSet].find((p) => p.endsWith(`/${n}`)) ?? null,
};

describe("convertImportLinks", () => {
  it.each([
    ["![[cat one.png]]", "![cat one.png](import-file:img%2Fcat%20one.png)", { files: 1 }],
    ["![[Plans#Goals|x]]", "[[import-note:n%3Aplans#Goals]]", { noteEmbeds: 1 }],
    ["![[Plans#^b1]]", "[[import-note:n%3Aplans]]", { noteEmbeds: 1, blockRefs: 1 }],
    ["![[gone.png]] ![[Gone]]", "![[gone.png]] ![[Gone]]", { missing: 2 }],
    ["[[Deep#Top|the deep]]", "[[import-note:n%3Adeep#Top|the deep]]", {}],
    ["[[Plans#^abc]]", "[[import-note:n%3Aplans]]", { blockRefs: 1 }],
    ["[[doc.pdf|the doc]]", "![the doc](import-file:sub%2Fdoc.pdf)", { files: 1 }],
    ["[[folder/Nowhere.md#H|l]] [[]]", "[[Nowhere#H|l]] [[]]", {}],
    ["![a cat](../img/cat%20one.png \"title\")", "![a cat](import-file:img%2Fcat%20one.png)", { files: 1 }],
    ["![](<../img/cat one.png>)", "![cat one.png](import-file:img%2Fcat%20one.png)", { files: 1 }],
    ["![x](https://e.com/a.png) ![y](missing.png)", "![x](https://e.com/a.png) ![y](missing.png)", { missing: 1 }],
    ["[see](Deep.md) [t](../db/Table.csv) [d](doc.pdf)", "[[import-note:n%3Adeep|see]] [[import-note:n%3Atable|t]] ![d](import-file:sub%2Fdoc.pdf)", { files: 1 }],
    ["[gone](Nope.md) [web](https://x.org) [top](#a)", "gone [web](https://x.org) [top](#a)", { missing: 1 }],
    ["[up](../../Plans.md)", "up", { missing: 1 }],
    ["`[[Plans]]` and [[Plans]]", "`[[Plans]]` and [[import-note:n%3Aplans]]", {}],
  ])("%s", (markdown, text, counts) => {
    const out = convertImportLinks(markdown, "sub/Page.md", lookup);
    expect(out.text).toBe(text);
    expect({ missing: out.missing, noteEmbeds: out.noteEmbeds, blockRefs: out.blockRefs, files: out.files.length }).toEqual({
      missing: 0,
      noteEmbeds: 0,
      blockRefs: 0,
      files: 0,
      ...counts,
    });
  });

  it("leaves fenced code alone, closing only on a long enough fence of the same kind", () => {
    const md = ["[[Plans]]", "````js", "[[Plans]]", "```", "~~~", "````", "[[Plans]]", "   ~~~", "[[Plans]]", "~~~~"].join("\n");
    expect(proseLines(md.split("\n"))).toEqual([true, false, false, false, false, false, true, false, false, false]);
    expect(convertImportLinks(md, "a.md", lookup).text.split("[[import-note:").length).toBe(3);
  });
});
