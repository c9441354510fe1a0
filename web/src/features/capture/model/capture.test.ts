import { describe, expect, it } from "vitest";
import { initialCapture, insertLink, linkChoices, linkQueryAt, noteFromText } from "./capture";

const long121 = `${"word ".repeat(24)}x`; // 121 characters, no line break

describe("initialCapture", () => {
  it.each([
    ["a title and an address make a task", { title: " Read this ", url: "https://x.test" }, { kind: "task", text: "Read this https://x.test" }],
    ["a text equal to the title is used once", { title: "Buy milk", text: "Buy milk" }, { kind: "task", text: "Buy milk" }],
    ["a piece inside another is dropped", { title: "Milk", text: "Buy Milk today" }, { kind: "task", text: "Buy Milk today" }],
    ["white space runs collapse for a task", { text: "a \t  b" }, { kind: "task", text: "a b" }],
    ["a line break makes a note", { title: "Plan", text: "one\ntwo", url: "https://y.test" }, { kind: "note", text: "Plan\n\none\ntwo\nhttps://y.test" }],
    ["over 120 characters makes a note", { text: long121 }, { kind: "note", text: long121 }],
    ["the asked type wins", { type: "note", title: "Short" }, { kind: "note", text: "Short" }],
    ["an unknown type is guessed", { type: "page", title: "Short" }, { kind: "task", text: "Short" }],
    ["nothing gives an empty task", {}, { kind: "task", text: "" }],
  ])("%s", (_name, query, expected) => {
    expect(initialCapture(query)).toEqual(expected);
  });
});

describe("noteFromText", () => {
  it.each([
    ["heading marks are dropped", "## Word", { title: "Word", body: "" }],
    ["the first line is the title, the rest the body", "  Title \n\n body text \n", { title: "Title", body: "body text" }],
    ["a hash without a space stays", "#tag line", { title: "#tag line", body: "" }],
  ])("%s", (_name, text, expected) => {
    expect(noteFromText(text)).toEqual(expected);
  });

  it("gives no note for blank text or a bare heading mark", () => {
    expect(noteFromText("  \n ")).toBeNull();
    expect(noteFromText("#  \nbody")).toBeNull();
  });

  it("cuts a long title at the last space after position 20 and keeps the whole text as body", () => {
    const note = noteFromText(long121)!;
    expect(note.title).toBe(`${"word ".repeat(16).trimEnd()}…`);
    expect(note.body).toBe(long121);
    const noSpace = noteFromText(`${"a".repeat(10)} ${"b".repeat(100)}`)!;
    expect(noSpace.title).toBe(`${"a".repeat(10)} ${"b".repeat(69)}…`);
  });
});

describe("note-link completion", () => {
  it("finds the open brackets before the caret", () => {
    expect(linkQueryAt("see [[Pro", 9)).toEqual({ start: 4, query: "Pro" });
    expect(linkQueryAt("see [[", 6)).toEqual({ start: 4, query: "" });
    expect(linkQueryAt("see [[a|b", 9)).toBeNull();
    expect(linkQueryAt("see [[a]] x", 11)).toBeNull();
    expect(linkQueryAt("[[a\nb", 5)).toBeNull();
  });

  it("inserts the label and closing brackets unless they follow", () => {
    expect(insertLink("see [[Pr and", 8, 4, "Project")).toEqual({ text: "see [[Project]] and", caret: 15 });
    expect(insertLink("see [[Pr]] and", 8, 4, "Project")).toEqual({ text: "see [[Project]] and", caret: 15 });
  });

  it("offers six choices, best match first", () => {
    const options = ["Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"].map((label) => ({ label }));
    const score = (q: string, t: string) => (t.toLowerCase().includes(q.toLowerCase()) ? (t.toLowerCase().startsWith(q.toLowerCase()) ? 2 : 1) : null);
    expect(linkChoices(options, " ", score).map((o) => o.label)).toEqual(["Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"]);
    expect(linkChoices(options, "eta", score).map((o) => o.label)).toEqual(["Eta", "Beta", "Zeta"]);
  });
});
