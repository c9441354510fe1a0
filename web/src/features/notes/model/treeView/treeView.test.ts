import { describe, expect, it } from "vitest";
import { englishOrdinal, moveNotice, type MovedItem } from "./notices";
import { markWords, queryWords } from "./marks";

describe("move notices", () => {
  it.each([
    [1, "1st"],
    [2, "2nd"],
    [3, "3rd"],
    [4, "4th"],
    [11, "11th"],
    [12, "12th"],
    [13, "13th"],
    [21, "21st"],
    [22, "22nd"],
    [101, "101st"],
    [111, "111th"],
    [112, "112th"],
  ])("%i is %s", (n, text) => {
    expect(englishOrdinal(n)).toBe(text);
  });

  const note = (name: string, more: Partial<MovedItem> = {}): MovedItem => ({ type: "note", name, newParent: false, parentName: "Work", position: 2, ...more });

  it.each([
    { items: [note("Plan")], switched: false, title: "Note moved", description: "Plan · now 2nd in Work" },
    { items: [note(" ", { parentName: null, position: 11 })], switched: false, title: "Note moved", description: "Untitled · now 11th in the top level" },
    { items: [note("Plan", { newParent: true, parentName: null })], switched: false, title: "Note moved to the top level", description: "Plan" },
    { items: [note("Ideas", { type: "folder", newParent: true })], switched: false, title: "Folder moved to Work", description: "Ideas" },
    { items: [note("A"), note("B")], switched: false, title: "2 notes moved", description: "A, B" },
    { items: [note("A"), note("F", { type: "folder" })], switched: false, title: "2 items moved", description: "A, F" },
    { items: [note("A")], switched: true, title: "Now in manual order", description: "A moved; the rest stay as they were shown." },
  ])("$title: $description", ({ items, switched, title, description }) => {
    expect(moveNotice(items, switched)).toEqual({ title, description });
  });
});

describe("search marks", () => {
  const marked = (text: string, query: string) =>
    markWords(text, queryWords(query))
      .map((p) => (p.marked ? `[${p.text}]` : p.text))
      .join("");

  it.each([
    ["Meeting notes", "note", "Meeting [note]s"],
    ["Meeting notes", "MEET tes", "[Meet]ing no[tes]"],
    ["f(x) and (y)", "(", "f[(]x) and [(]y)"],
    ["a.*b", ".* [", "a[.*]b"],
    ["aaaa", "aa", "[aaaa]"],
    ["plain", "", "plain"],
  ])("%s with %s", (text, query, expected) => {
    expect(marked(text, query)).toBe(expected);
  });
});
