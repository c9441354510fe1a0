import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { testSeed } from "../../../lib/random";
import { closestWord, osaDistance } from "./closestWord";
import { parseQuery, queryProblems, queryText, replaceToken, tokenize } from "./query";
import { NO_FILTERS, testContext } from "../testing/context";
import type { Filters } from "./filters";

const ctx = testContext();
const parse = (text: string, pick = "all") => parseQuery(text, ctx, pick, "home");
const EMPTY: Filters = { search: "", boards: [], priorities: [], dates: [], sprint: "all", subtasks: "any", state: "any", has: [], no: [], efforts: [] };
const expectFilters = (text: string, patch: Partial<Filters>, pick = "all") => expect(parse(text, pick)).toEqual({ ...EMPTY, sprint: pick, ...patch });

describe("tokens", () => {
  it.each([
    ['is:open "a b" c', ["is:open", '"a b"', "c"]],
    ['project:"Home Reno,inbox', ['project:"Home Reno,inbox']],
    ['"unclosed phrase', ['"unclosed phrase']],
    ["- -is:done x:", ["-", "-is:done", "x:"]],
    ['is:open"x', ["is:open", '"x']],
  ])("%j", (text, expected) => expect(tokenize(text).map((t) => t.text)).toEqual(expected));

  it("values split at commas outside quotes, trimmed, empty dropped", () => {
    expect(tokenize('project:"Home, Reno",,inbox')[0]?.values).toEqual(["Home, Reno", "inbox"]);
  });
});

describe("parseQuery", () => {
  it.each<[string, Partial<Filters>]>([
    ["is:open priority:1", { state: "open", priorities: [1] }],
    ["-is:done", { state: "open" }],
    ["is:closed -is:subtask", { state: "done", subtasks: "top" }],
    ["is:parent -is:frog is:no-xp", { subtasks: "has", has: ["noxp"], no: ["frog"] }],
    ["no:due", { dates: ["nodate"] }],
    ["has:sprint,note", { has: ["note", "sprint"] }],
    ["p:P2,4 priority:9", { priorities: [2, 4] }],
    ["effort:small,xl,none -effort:m", { efforts: ["s", "xl"], no: ["effort"] }],
    ["-effort:unsized", { has: ["effort"] }],
    ["due:this-week,none,overdue", { dates: ["overdue", "week", "nodate"] }],
    ['project:"Home Reno",inbox', { boards: ["home", "inbox"] }],
    ["board:work", { boards: ["work"] }],
    ["priority:", {}],
    ["prority:1 paint", { search: "prority:1 paint" }],
    ['"two  words"  more', { search: "two words more" }],
    ["has:subtasks", { subtasks: "has" }],
    ["no:subtasks", {}],
  ])("%j", (text, patch) => expectFilters(text, patch));

  it.each([
    ["sprint:current", "active"],
    ["iteration:next", "next"],
    ["no:sprint", "backlog"],
    ["sprint:none", "backlog"],
    ['sprint:"sprint 2",backlog', "s2"],
    ["sprint:unknown", "s1"],
  ])("%j picks sprint %j", (text, sprint) => expect(parse(text, "s1").sprint).toBe(sprint));
});

describe("queryText", () => {
  it("writes in its order, quoting what needs it", () => {
    const text = queryText(
      { ...NO_FILTERS, search: "paint is:open", state: "done", subtasks: "is", priorities: [3, 1], dates: ["nodate", "today"], boards: ["home", "inbox"], efforts: ["xl", "s"], has: ["note", "frog"], no: ["noxp", "repeat"], sprint: "s2" },
      ctx,
      false,
      "home",
    );
    expect(text).toBe('is:done is:subtask priority:1,3 due:today,none project:"Home Reno",inbox effort:s,xl is:frog -is:noxp has:note no:repeat paint "is:open"');
  });

  it.each([
    ["backlog", "no:sprint"],
    ["active", "sprint:current"],
    ["next", "sprint:next"],
    ["s2", 'sprint:"Sprint 2"'],
    ["all", ""],
  ])("writes the sprint %j only when asked", (sprint, expected) => {
    expect(queryText({ ...NO_FILTERS, sprint, search: "" }, ctx, true, "home")).toBe(expected);
    expect(queryText({ ...NO_FILTERS, sprint, search: "" }, ctx, false, "home")).toBe("");
  });
});

describe("problems", () => {
  const problems = (text: string, typing = false) => queryProblems(text, ctx, typing, "home").map((p) => [p.message, p.fix]);
  it.each<[string, [string, string | null][]]>([
    ["prority:1", [["“prority:” isn’t a filter, so it’s searched for as text.", "priority:1"]]],
    ["-deu:today", [["“deu:” isn’t a filter, so it’s searched for as text.", "-due:today"]]],
    ["due:toda", [["due: doesn’t know “toda”. It takes overdue, today, week or none.", "due:today"]]],
    ["due:tomorrow", [["due: doesn’t know “tomorrow”. It takes overdue, today, week or none.", null]]],
    ["priority:", []],
    ["zzzzzz:1 http://x", []],
    ["is:opne,dnoe", [["is: doesn’t know “opne”, “dnoe”. It takes open, done, subtask, top, parent, recurring, frog, noxp.", "is:open,done"]]],
    ["project:hme", [["project: doesn’t know “hme”. It takes a project’s name, or inbox.", null]]],
    ["project:home", [["project: doesn’t know “home”. It takes a project’s name, or inbox.", 'project:"Home Reno"']]],
    ["sprint:sprnt", [["sprint: doesn’t know “sprnt”. It takes current, next, backlog or a sprint’s name.", null]]],
    ["sprint:sprint", [["sprint: doesn’t know “sprint”. It takes current, next, backlog or a sprint’s name.", 'sprint:"Sprint 1"']]],
    ["pri:1 du:x sze:l", [
      ["“pri:” isn’t a filter, so it’s searched for as text.", "priority:1"],
      ["“du:” isn’t a filter, so it’s searched for as text.", "due:x"],
    ]],
  ])("%j", (text, expected) => expect(problems(text)).toEqual(expected));

  it("while typing, the last token waits for a space", () => {
    expect(problems("is:open prority:1", true)).toEqual([]);
    expect(problems("is:open prority:1 ", true)).toHaveLength(1);
    expect(problems("prority:1 is:open", true)).toHaveLength(1);
  });

  it("a fix replaces the token at its place", () => {
    const text = "paint prority:1 is:open";
    const [p] = queryProblems(text, ctx, false, "home");
    expect(replaceToken(text, p!.token, p!.fix!)).toBe("paint priority:1 is:open");
  });
});

describe("closestWord", () => {
  it.each<[string, string[], string | null]>([
    ["prority", ["is", "priority"], "priority"],
    ["pr", ["priority", "project"], "priority"],
    ["p", ["priority"], null],
    ["deu", ["due", "done"], "due"],
    ["dew", ["due", "done"], null],
    ["ab", ["ba"], "ba"],
    ["abcd", ["abxy"], null],
    ["abcdef", ["abcdxy"], "abcdxy"],
    ["abcdef", ["abxyzf"], null],
  ])("%j in %j → %j", (word, options, expected) => expect(closestWord(word, options)).toBe(expected));
  it("counts a swap as one edit", () => expect(osaDistance("ca", "ac")).toBe(1));
});

describe("query fuzz", () => {
  const seed = testSeed("board query fuzz");
  const alphabet = fc.constantFrom(..."is:open priority:1 p2 due:today,none -\"x\" no:sprint has:note project:Home Reno inbox effort:l,xl ,, sprint:Sprint 2 ztq".split(""));
  const pieces = fc.constantFrom(
    "is:",
    "open",
    "done",
    "-is:",
    "priority:",
    "p:",
    "effort:",
    "due:",
    "has:",
    "no:",
    "project:",
    "sprint:",
    '"',
    ",",
    " ",
    "  ",
    "Home Reno",
    "inbox",
    "frog",
    "note",
    "today",
    "xl",
    "1",
    "subtask",
    "foo:",
    "-",
  );
  const text = fc.oneof(fc.string(), fc.array(alphabet).map((a) => a.join("")), fc.array(pieces, { maxLength: 12 }).map((a) => a.join("")));
  const params = { seed, numRuns: 400 };

  it("any text parses and reports without throwing", () => {
    fc.assert(
      fc.property(text, fc.boolean(), (t, typing) => {
        parse(t);
        queryProblems(t, ctx, typing, "home");
      }),
      params,
    );
  });

  it("what the box can produce reads back the same, sprint aside", () => {
    fc.assert(
      fc.property(text, (t) => {
        const filters = parse(t, "s1");
        const written = queryText(filters, ctx, false, "home");
        expect(parse(written, filters.sprint)).toEqual(filters);
      }),
      params,
    );
  });

  it("a fix re-reads to the fixed filter, with no problem left at its place", () => {
    fc.assert(
      fc.property(text, (t) => {
        for (const p of queryProblems(t, ctx, false, "home")) {
          if (p.fix === null) continue;
          const fixed = replaceToken(t, p.token, p.fix);
          const alone = parse(p.fix);
          expect(alone.search).toBe("");
          const left = queryProblems(fixed, ctx, false, "home").filter((q) => q.token.start === p.token.start);
          // A name fix leaves the values as typed: only a value problem may remain there.
          if (p.message.includes("isn’t a filter")) expect(left.filter((q) => q.message.includes("isn’t a filter"))).toEqual([]);
          else expect(left).toEqual([]);
        }
      }),
      params,
    );
  });
});
