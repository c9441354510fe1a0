import { describe, expect, it } from "vitest";
import { note } from "../testing/views";
import { BacklinkIndex } from "./backlinks";
import { LinkResolver } from "./links";
import { NoteParseCache } from "./parseCache";
import { NoteRanking } from "./ranking";
import { noteSnippet, plainSnippet, snippetSegments } from "./snippets";
import { noteTags } from "./tags";
import { parseTaskEmbeds, taskEmbedText } from "./taskEmbeds";

describe("snippets", () => {
  it("takes the matching line, cut around the match with ellipses", () => {
    expect(noteSnippet("first\n  the [[Plan]] line  \nlast", 12, 20)).toBe("the [[Plan]] line");
    const long = "a".repeat(100) + "MATCH" + "b".repeat(100);
    const cut = noteSnippet(long, 100, 105, 30);
    expect(cut).toBe("…" + "a".repeat(10) + "MATCH" + "b".repeat(15) + "…");
    expect(noteSnippet("MATCH" + "b".repeat(50), 0, 5, 20)).toBe("MATCH" + "b".repeat(15) + "…");
  });

  it.each([
    ["## Heading", "Heading"],
    ["> > ### Quote", "Quote"],
    ["- [x] done it", "done it"],
    ["12) twelfth", "twelfth"],
    ["* [ ] open", "open"],
    ["see [[Plan#Risks|the risks]]", "see the risks"],
    ["see [[Plan#Risks]]", "see Plan › Risks"],
    ["see [[ Plan ]]", "see Plan"],
    ["a [link](https://x.y) and ![img](a.png)", "a link and img"],
    ["**bold** __under__ ~~gone~~ `code` *em*", "bold under gone code em"],
    ["** not bold ** 2 * 3 * 4", "** not bold ** 2 * 3 * 4"],
    ["do {{task:t1}} and {{task:zz}}", "do Write it and task"],
  ])("plainSnippet %j → %j", (text, want) => {
    expect(plainSnippet(text, (id) => (id === "t1" ? "Write it" : undefined))).toBe(want);
  });

  it("marks the links the test accepts", () => {
    expect(snippetSegments("- See [[Plan|the plan]] not [[Other]]", (t) => t === "Plan")).toEqual([
      { text: "See ", mark: false },
      { text: "the plan", mark: true },
      { text: " not Other", mark: false },
    ]);
  });
});

describe("tags", () => {
  it.each([
    ["#work and #Work/Plans/ plus #123 and #2024/05 and a#b", ["work", "work/plans"]],
    ["`#code` and ``x #more x``", []],
    ["```\n#fenced\n```\n~~~~\n#tilde\n~~~\n~~~~\n#after", ["after"]],
    ["[[Note #heading]] #real", ["real"]],
    ["##Double #_x #-/", ["double", "_x"]],
    ["---\ntags: [a, 'b']\n---\n#c #a", ["a", "b", "c"]],
    ["---  \ntag: x, \"y\"\ntitle: t\n---\n", ["x", "y"]],
    ["---\nTags:\n  - one\n  - two three\nother: 1\n---\n", ["one", "two", "three"]],
    ["\n```yaml\ntags: alpha\n```\n#beta", ["alpha", "beta"]],
    ["---\n---\n#only", ["only"]],
    ["text\n---\ntags: no\n---", []],
  ])("%j gives %j", (text, want) => {
    expect(noteTags(text)).toEqual(want);
  });
});

describe("task embeds", () => {
  it("reads ids of 1 to 64 allowed characters", () => {
    const long = "x".repeat(64);
    const text = `${taskEmbedText("a_b-9")} {{task:}} {{task:${long}}} {{task:${long}y}} {{task:a b}}`;
    expect(parseTaskEmbeds(text).map((e) => e.id)).toEqual(["a_b-9", long]);
  });
});

describe("NoteRanking", () => {
  const notes = [
    note("apple", { title: "Apple pie", created_at: 1 }),
    note("plan", { title: "Plan", created_at: 2 }),
    note("pl", { title: "pl", created_at: 3 }),
    note("alias", { title: "Roadmap", aliases: ["Big plan"], created_at: 4 }),
    note("body", { title: "Groceries", created_at: 5 }),
    note("none", { title: "Nothing", created_at: 6 }),
  ];
  const bodies: Record<string, string> = { body: "eggs\n" + "x".repeat(200) + " plums " + "y".repeat(200), none: "nope" };
  const body = (id: string) => bodies[id];

  it("ranks title, prefix, contained words, alias and body in that order", () => {
    const ranked = NoteRanking(notes, " PL ", body);
    expect(ranked.map((r) => [r.note.id, r.rank])).toEqual([
      ["pl", 0],
      ["plan", 1],
      ["apple", 2],
      ["alias", 3],
      ["body", 4],
    ]);
    expect(ranked[3]!.detail).toBe("Big plan");
    const excerpt = ranked[4]!.detail!;
    expect(excerpt.startsWith("…") && excerpt.endsWith("…")).toBe(true);
    expect(excerpt.length).toBeLessThanOrEqual(102);
    expect(excerpt).toContain("plums");
  });

  it("keeps the same first results as a full sort when most notes match", () => {
    const seed = Date.now() % 100_000;
    console.log(`NoteRanking cut seed ${seed}`);
    let state = seed;
    const random = () => ((state = (state * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
    const words = ["Plan", "plan b", "Apple plum", "pl", "Explain", "plot", "Ápril plan"];
    const many = Array.from({ length: 400 }, (_, i) => note(`n${i}`, { title: `${words[Math.floor(random() * words.length)]} ${Math.floor(random() * 50)}`, created_at: i }));
    // Some notes match only by their text, which gives them an excerpt.
    const texts = new Map(many.filter(() => random() < 0.3).map((n) => [n.id, `${"x ".repeat(Math.floor(random() * 80))}an apple plum`]));
    const bodyOf = (id: string) => texts.get(id);
    const shown = (ranked: ReturnType<typeof NoteRanking>) => ranked.map((r) => [r.note.id, r.rank, r.detail]);
    for (const query of ["pl", "plum", "x"]) {
      const all = NoteRanking(many, query, bodyOf, 10_000);
      for (const limit of [1, 7, 50, 399]) expect(shown(NoteRanking(many, query, bodyOf, limit))).toEqual(shown(all.slice(0, limit)));
    }
    // A later snapshot with a renamed note ranks by the new title.
    const renamed = many.map((n) => (n.id === "n3" ? { ...n, title: "Pl" } : n));
    expect(NoteRanking(renamed, "pl", bodyOf, 7)[0]!.note.id).toBe("n3");
  });

  it("lists the newest notes for an empty query, and cuts to the limit", () => {
    expect(NoteRanking(notes, "  ", body, 2).map((r) => r.note.id)).toEqual(["none", "body"]);
    expect(NoteRanking(notes, "pl", body, 1)).toHaveLength(1);
  });

  it("needs every word", () => {
    expect(NoteRanking(notes, "pie apple", body).map((r) => r.note.id)).toEqual(["apple"]);
  });
});

describe("backlinks and the parse cache", () => {
  it("counts links per source, skips self-links, and follows text changes", () => {
    const plan = note("plan", { title: "Plan" });
    const a = note("a", { title: "A" });
    const b = note("b", { title: "B" });
    const texts: Record<string, string | undefined> = {
      a: "one [[Plan]]\ntwo [[plan|again]]",
      b: "[[B]] [[Plan]]",
      plan: "[[Plan]] [[A]]",
    };
    const index = new BacklinkIndex([plan, a, b], LinkResolver([plan, a, b]));
    const byId = new Map([plan, a, b].map((n) => [n.id, n]));
    index.update(["a", "b", "plan"], (id) => texts[id]);
    expect(index.of("plan", (id) => byId.get(id)).map((l) => [l.note.id, l.count, l.snippet])).toEqual([
      ["a", 2, "one [[Plan]]"],
      ["b", 1, "[[B]] [[Plan]]"],
    ]);
    expect(index.of("b", (id) => byId.get(id))).toEqual([]);
    texts.a = "no links";
    texts.b = undefined;
    index.update(["a", "b", "plan"], (id) => texts[id]);
    expect(index.of("plan", (id) => byId.get(id))).toEqual([]);
    expect(index.of("a", (id) => byId.get(id)).map((l) => l.note.id)).toEqual(["plan"]);
  });

  it("keeps the read note's own entry while its text changes, and takes it up for another note's backlinks", () => {
    const [plan, a] = [note("plan", { title: "Plan" }), note("a", { title: "A" })];
    const texts: Record<string, string> = { plan: "[[A]] once", a: "see [[Plan]]" };
    const index = new BacklinkIndex([plan, a], LinkResolver([plan, a]));
    const byId = new Map([plan, a].map((n) => [n.id, n]));
    const parsed: string[] = [];
    const linksOf = (id: string) => void parsed.push(id);
    index.update(["plan", "a"], (id) => texts[id], linksOf, "plan");
    expect(parsed).toEqual(["plan", "a"]);
    texts.plan = "[[A]] twice, typed on";
    index.update(["plan", "a"], (id) => texts[id], linksOf, "plan");
    expect(parsed).toEqual(["plan", "a"]);
    expect(index.of("plan", (id) => byId.get(id)).map((l) => l.snippet)).toEqual(["see [[Plan]]"]);
    // A's backlinks read Plan's text as it is now.
    index.update(["plan", "a"], (id) => texts[id], linksOf, "a");
    expect(parsed).toEqual(["plan", "a", "plan"]);
    expect(index.of("a", (id) => byId.get(id)).map((l) => l.snippet)).toEqual(["[[A]] twice, typed on"]);
  });

  it("parses a note again only when its text changed", () => {
    const texts: Record<string, string> = { n: "#tag [[Link]] {{task:t}} {{task:t}} ![f](attachment:" + "a".repeat(64) + ")" };
    const cache = new NoteParseCache((id) => texts[id]);
    const first = cache.get("n")!;
    expect(first).toMatchObject({ tasks: ["t"], tags: ["tag"] });
    expect(first.links.map((l) => l.target)).toEqual(["Link"]);
    expect(first.embeds).toHaveLength(1);
    expect(cache.get("n")).toBe(first);
    texts.n = "changed";
    expect(cache.get("n")).not.toBe(first);
    expect(cache.get("unknown")).toBeUndefined();
  });
});
