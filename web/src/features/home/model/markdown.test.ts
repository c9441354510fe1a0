import { describe, expect, it } from "vitest";
import { checkboxFlip, parseBlocks, parseInline, safeHref } from "./markdown";

describe("note preview blocks", () => {
  it.each([
    ["headings drop closing marks", "## Plan ##", [{ kind: "heading", level: 2, text: "Plan" }]],
    ["seven marks are a paragraph", "####### x", [{ kind: "paragraph", text: "####### x" }]],
    ["rules allow spaces", "- - -\n***\n__ _", [{ kind: "rule" }, { kind: "rule" }, { kind: "rule" }]],
    ["quotes", "> said", [{ kind: "quote", text: "said" }]],
    [
      "lists with levels and boxes",
      "- a\n\t* [x] b\n    1. [ ] c\n2) d",
      [
        { kind: "item", level: 0, marker: "-", checked: null, text: "a", checkAt: -1 },
        { kind: "item", level: 1, marker: "*", checked: true, text: "b", checkAt: 8 },
        { kind: "item", level: 2, marker: "1.", checked: false, text: "c", checkAt: 21 },
        { kind: "item", level: 0, marker: "2)", checked: null, text: "d", checkAt: -1 },
      ],
    ],
    ["a fence holds its lines as they are", "~~~\n# not a heading\n- no\n~~~\nafter", [{ kind: "code", lines: ["# not a heading", "- no"] }, { kind: "paragraph", text: "after" }]],
    ["an unclosed fence runs to the end", "```js\na", [{ kind: "code", lines: ["a"] }]],
    ["blank lines collapse, trailing ones go", "a\n\n\n\nb\n\n", [{ kind: "paragraph", text: "a" }, { kind: "gap" }, { kind: "paragraph", text: "b" }]],
    ["markup stays text", "<script>alert(1)</script>", [{ kind: "paragraph", text: "<script>alert(1)</script>" }]],
    ["an empty body has no blocks", "", []],
  ])("%s", (_name, body, expected) => {
    expect(parseBlocks(body)).toEqual(expected);
  });

  it("points each box at the character it flips, after a fence too", () => {
    const body = "```\ncode\n```\n- [ ] one\r\n  - [X] two";
    const boxes = parseBlocks(body).filter((b) => b.kind === "item");
    expect(boxes.map((b) => (b.kind === "item" ? body[b.checkAt] : ""))).toEqual([" ", "X"]);
    expect(boxes.map((b) => (b.kind === "item" ? checkboxFlip(body, b.checkAt) : ""))).toEqual(["x", " "]);
    expect(checkboxFlip("- [ ] a", 2)).toBeNull();
    expect(checkboxFlip("- [?] a", 3)).toBeNull();
  });
});

describe("note preview inline", () => {
  it.each([
    ["plain text", "just <b>text</b>", [{ kind: "text", text: "just <b>text</b>" }]],
    ["a task embed", "do {{task:abc-1}}", [{ kind: "text", text: "do " }, { kind: "task", id: "abc-1" }]],
    [
      "wiki links and embeds",
      "[[Plan#Goals|the plan]] ![[Pic]]",
      [
        { kind: "wiki", target: "Plan", heading: "Goals", label: "the plan", embed: false },
        { kind: "text", text: " " },
        { kind: "wiki", target: "Pic", heading: null, label: null, embed: true },
      ],
    ],
    ["a link with styled text", "[**go**](https://a.test)", [{ kind: "link", href: "https://a.test", children: [{ kind: "bold", children: [{ kind: "text", text: "go" }] }] }]],
    ["a hostile link is still data", "[x](javascript:alert(1))", [{ kind: "text", text: "[x](javascript:alert(1))" }]],
    ["a script link parses, for the preview to refuse", "[x](javascript:void0)", [{ kind: "link", href: "javascript:void0", children: [{ kind: "text", text: "x" }] }]],
    ["a remote image", "![cat](https://evil.test/c.png)", [{ kind: "image", alt: "cat", src: "https://evil.test/c.png" }]],
    ["an attachment", `![a\\]b](attachment:${"f".repeat(64)})`, [{ kind: "attachment", name: "a]b", hash: "f".repeat(64) }]],
    ["code keeps markers", "`**x**`", [{ kind: "code", text: "**x**" }]],
    ["strike and italic", "~~gone~~ *it* _em_", [{ kind: "strike", children: [{ kind: "text", text: "gone" }] }, { kind: "text", text: " " }, { kind: "italic", children: [{ kind: "text", text: "it" }] }, { kind: "text", text: " " }, { kind: "italic", children: [{ kind: "text", text: "em" }] }]],
    ["underscores inside a word stay", "snake_case_name", [{ kind: "text", text: "snake_case_name" }]],
    ["a bare address without its trailing punctuation", "see https://a.test/x?y=1).", [{ kind: "text", text: "see " }, { kind: "url", href: "https://a.test/x?y=1" }, { kind: "text", text: ")." }]],
  ])("%s", (_name, text, expected) => {
    expect(parseInline(text)).toEqual(expected);
  });

  it.each([
    ["https://a.test/x", "https://a.test/x"],
    ["mailto:me@a.test", "mailto:me@a.test"],
    ["javascript:alert(1)", null],
    ["JAVASCRIPT:alert(1)", null],
    ["data:text/html,<script>", null],
    ["/relative", null],
    ["file:///etc/passwd", null],
  ])("opens %s only when safe", (href, expected) => {
    expect(safeHref(href)).toBe(expected);
  });
});
