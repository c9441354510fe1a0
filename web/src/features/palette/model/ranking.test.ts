import { describe, expect, it } from "vitest";
import { arrange, parseQuery } from "./arrange";
import { itemScore, LIMITS_NO_QUERY, LIMITS_QUERY, rankItems, SECTION_ORDER, type PaletteItem } from "./ranking";
import { readRecents, rememberRecent, type KeyValueStore } from "./recents";

const run = () => undefined;
const item = (key: string, section: string, label: string, extra: Partial<PaletteItem> = {}): PaletteItem => ({ key, section, label, run, ...extra });
const shape = (sections: ReturnType<typeof rankItems>) => sections.map((s) => [s.section, s.items.map((i) => i.label)]);

describe("itemScore", () => {
  it.each([
    ["a fixed score wins over the text", item("n", "Notes", "Zebra", { score: 700 }), "qqq", 700],
    ["an empty query scores 0", item("a", "Actions", "Today"), "  ", 0],
    ["the label score", item("p", "Go to", "Today"), "tod", 898],
    ["keywords count only at 600 or more, minus 150", item("a", "Actions", "Toggle light and dark", { keywords: "theme dark light mode" }), "theme", 800 - 22 - 150],
    ["weak keyword matches don't count", item("a", "Actions", "Sync now", { keywords: "refresh upload server" }), "rfs", null],
    ["the label beats weaker keywords", item("a", "Actions", "Theme: Paper", { keywords: "theme palette" }), "theme", 893],
    ["wordsOnly drops a label below 500", item("p", "Panes", "Split right", { wordsOnly: true }), "spr", null],
    ["wordsOnly keeps a word match", item("p", "Panes", "Split right", { wordsOnly: true }), "right", 794],
  ])("%s", (_name, it_, query, want) => expect(itemScore(it_, query)).toBe(want));
});

describe("rankItems", () => {
  const items = [
    item("a1", "Actions", "New task"),
    item("g1", "Go to", "Today"),
    item("a2", "Actions", "Due today"),
    item("t1", "Tasks", "Buy todo list"),
    item("t2", "Tasks", "Today's errand", { boost: -200 }),
    item("x1", "Extra", "Today extra"),
  ];

  it("orders sections by their best score with a query, section order breaking ties", () => {
    expect(shape(rankItems(items, "tod", SECTION_ORDER, LIMITS_QUERY))).toEqual([
      ["Go to", ["Today"]],
      ["Extra", ["Today extra"]],
      ["Actions", ["Due today"]],
      ["Tasks", ["Buy todo list", "Today's errand"]],
    ]);
  });

  it("keeps input order and section order without a query, applying the no-query limits", () => {
    expect(shape(rankItems(items, "", SECTION_ORDER, LIMITS_NO_QUERY))).toEqual([
      ["Actions", ["New task", "Due today"]],
      ["Go to", ["Today"]],
      ["Extra", ["Today extra"]],
    ]);
  });

  it("cuts a section to its limit after sorting and ties keep input order", () => {
    const many = Array.from({ length: 12 }, (_, n) => item(`n${n}`, "Notes", `Note ${n}`, { score: n % 2 === 0 ? 400 : 900 }));
    const [notes] = rankItems(many, "x", SECTION_ORDER, LIMITS_QUERY);
    expect(notes!.items.map((i) => i.key)).toEqual(["n1", "n3", "n5", "n7", "n9", "n11", "n0", "n2"]);
  });
});

describe("arrange", () => {
  const items = [
    item("action:new-task", "Actions", "New task", { keywords: "add create todo" }),
    item("action:theme-paper", "Actions", "Theme: Paper", { keywords: "theme palette colours" }),
    item("page:/today", "Go to", "Today", { keywords: "go to open page view" }),
    item("note:1", "Notes", "The plan", { score: 0 }),
    item("task:1", "Tasks", "Theory homework", { score: 0 }),
    item("settings:appearance", "Settings", "Settings: Appearance"),
  ];
  const create = (q: string) => [item(`create:note:${q}`, "Create", `Create note “${q}”`)];

  it("treats a leading > as command mode", () => {
    expect(parseQuery(" >the ", true)).toEqual({ command: true, query: "the" });
    expect(parseQuery(">the", false)).toEqual({ command: false, query: ">the" });
  });

  it("shows only command sections and no Create in command mode", () => {
    const out = arrange({ items, raw: ">the", mainPage: true, recents: [], create });
    expect(out.map((s) => s.section)).toEqual(["Actions"]);
    expect(out[0]!.items.map((i) => i.label)).toEqual(["Theme: Paper"]);
  });

  it("ends with Create after all ranked sections for a query", () => {
    const out = arrange({ items, raw: "the", mainPage: true, recents: [], create });
    expect(out.at(-1)!.section).toBe("Create");
    expect(out.map((s) => s.section)).toContain("Notes");
  });

  it("lists recents first without a query, skipping missing keys and not repeating them", () => {
    const out = arrange({ items, raw: "", mainPage: true, recents: ["gone", "page:/today", "action:new-task"], create });
    expect(shape(out)).toEqual([
      ["Recent", ["Today", "New task"]],
      ["Actions", ["Theme: Paper"]],
      ["Notes", ["The plan"]],
    ]);
  });

  it("keeps only command recents in command mode", () => {
    const out = arrange({ items, raw: ">", mainPage: true, recents: ["note:1", "page:/today"], create });
    expect(out[0]).toEqual({ section: "Recent", items: [items[2]] });
  });
});

describe("recents", () => {
  const memory = (initial: Record<string, string> = {}): KeyValueStore & { data: Record<string, string> } => {
    const data = { ...initial };
    return { data, getItem: (k) => data[k] ?? null, setItem: (k, v) => void (data[k] = v) };
  };

  it("keeps at most 8, most recent first, without repeats", () => {
    const store = memory();
    for (let n = 0; n < 10; n++) rememberRecent(store, "k", `page:${n}`);
    rememberRecent(store, "k", "page:5");
    expect(readRecents(store, "k")).toEqual(["page:5", "page:9", "page:8", "page:7", "page:6", "page:4", "page:3", "page:2"]);
  });

  it("never keeps create: or sel: items", () => {
    const store = memory();
    rememberRecent(store, "k", "create:task:x");
    rememberRecent(store, "k", "sel:done");
    expect(readRecents(store, "k")).toEqual([]);
  });

  it.each(["{", "{}", "42", '["a", 3, "a", null]'])("reads %j as what it can", (raw) => {
    const got = readRecents(memory({ k: raw }), "k");
    expect(got).toEqual(raw.startsWith("[") ? ["a"] : []);
  });

  it("ignores a failing write", () => {
    const store: KeyValueStore = { getItem: () => null, setItem: () => { throw new Error("full"); } };
    expect(() => rememberRecent(store, "k", "page:/today")).not.toThrow();
  });
});
