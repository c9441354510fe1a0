import { describe, expect, it } from "vitest";
import { note } from "../testing/views";
import { LinkResolver, aliasesAfterRename, linkOptions, linkRewrites, parseWikiLinks } from "./links";

describe("parseWikiLinks", () => {
  it.each([
    ["[[Plan#Risks|see risks]]", { target: "Plan", heading: "Risks", label: "see risks" }],
    ["[[ Plan ]]", { target: "Plan", heading: null, label: null }],
    ["[[Plan#]]", { target: "Plan", heading: null, label: null }],
    ["[[Plan| ]]", { target: "Plan", heading: null, label: null }],
    ["[[#Intro]]", { target: "", heading: "Intro", label: null }],
    ["[[a|b#c|d]]", { target: "a", heading: null, label: "b#c|d" }],
  ])("%s", (text, want) => {
    expect(parseWikiLinks(text)).toEqual([{ from: 0, to: text.length, ...want }]);
  });

  it.each(["[[]]", "[[a\nb]]", "[[a[b]]", "[ [a]]"])("%j is no link", (text) => {
    expect(parseWikiLinks(text)).toEqual([]);
  });

  it("finds each link with its span", () => {
    expect(parseWikiLinks("x [[a]] y [[[b]]]").map((l) => [l.from, l.to, l.target])).toEqual([
      [2, 7, "a"],
      [11, 16, "b"],
    ]);
  });
});

describe("LinkResolver", () => {
  it("gives a link to the oldest note of a title; a newer title beats an older alias", () => {
    const older = note("older", { title: "Plan", created_at: 1 });
    const newer = note("newer", { title: "plan", created_at: 2 });
    const aliasHolder = note("alias", { title: "Something", aliases: ["Roadmap", 7], created_at: 0 });
    const roadmap = note("roadmap", { title: "Roadmap", created_at: 9 });
    const resolve = LinkResolver([newer, roadmap, older, aliasHolder]);
    expect(resolve("  PLAN ")?.id).toBe("older");
    expect(resolve("roadmap")?.id).toBe("roadmap");
    expect(LinkResolver([aliasHolder])("Roadmap")?.id).toBe("alias");
    expect(resolve("")).toBeUndefined();
    expect(resolve("nothing")).toBeUndefined();
  });

  it("offers titles, then aliases pointing at their note", () => {
    const notes = [note("a", { title: "Plan", aliases: ["Old plan"] }), note("b", { title: "" }), note("c", { title: "Other" })];
    expect(linkOptions(notes, "a")).toEqual([
      { label: "Plan", detail: "this note" },
      { label: "Old plan", detail: "→ Plan" },
      { label: "Other", detail: null },
    ]);
  });
});

describe("renaming and links", () => {
  it.each([
    // [title, aliases, new title, aliases after]
    ["Plan", [], "Roadmap", ["Plan"]],
    ["Roadmap", ["Plan"], "Plan", ["Roadmap"]],
    ["Untitled 3", [], "Ideas", []],
    ["Untitled", [], "Ideas", []],
    ["Plan", ["plan "], "Roadmap", ["plan "]],
    ["  Plan ", [], "plan", []],
    ["", [], "Ideas", []],
  ])("%j %j → %j keeps aliases %j", (title, aliases, next, want) => {
    expect(aliasesAfterRename({ title, aliases }, next)).toEqual(want);
  });

  it("rewrites only the target text of the links it accepts", () => {
    const text = "See [[Plan#Risks|see]], [[ plan ]], [[Planning]], [[Other|Plan]] and [[Plan]].";
    const edits = linkRewrites(text, "Plan", "Roadmap", (link) => link.from !== text.lastIndexOf("[[Plan]]"));
    let out = text;
    for (const e of [...edits].reverse()) out = out.slice(0, e.from) + e.insert + out.slice(e.to);
    expect(out).toBe("See [[Roadmap#Risks|see]], [[ Roadmap ]], [[Planning]], [[Other|Plan]] and [[Plan]].");
  });

  it.each(["A [b]", "a|b", "C#", "two\nlines", "   "])("rewrites nothing for the title %j, which no link can hold", (title) => {
    expect(linkRewrites("[[Plan]]", "Plan", title)).toEqual([]);
  });
});
