import { describe, expect, it } from "vitest";
import { openNotesPlace, type NotesPlace } from "./openNotes";

type Made = { type: string; id: string };
const note = (id: string): Made => ({ type: "note", id });
const folder = (id: string): Made => ({ type: "folder", id });

// Folders: f1 at the top holding f2; f3 another top folder. Notes name their folder.
const folders: Record<string, string | null> = { f1: null, f2: "f1", f3: null };
const notes: Record<string, string | null> = { a: "f1", b: "f2", c: null, d: "f3", e: "old" };
const lookup = { folderOf: (id: string) => notes[id] ?? null, parentOf: (id: string) => folders[id] ?? null };

describe("openNotesPlace", () => {
  it.each<[string, Made[], string | null, NotesPlace]>([
    ["the import's folder", [folder("f1"), note("a"), note("c")], "root", { kind: "folder", id: "root" }],
    ["the one new top folder holding every note", [folder("f1"), folder("f2"), note("a"), note("b")], null, { kind: "folder", id: "f1" }],
    ["the first note outside the new folders", [folder("f1"), note("a"), note("c")], null, { kind: "note", id: "c" }],
    ["a note in a folder that was there before", [folder("f1"), note("a"), note("e")], null, { kind: "note", id: "e" }],
    ["the first note with two new top folders", [folder("f1"), folder("f3"), note("a"), note("d")], null, { kind: "note", id: "a" }],
    ["only top-level notes", [note("c")], null, { kind: "note", id: "c" }],
    ["nothing without notes", [folder("f1")], "root", null],
  ])("%s", (_, created, notesFolder, place) => {
    expect(openNotesPlace({ created, notesFolder }, lookup)).toEqual(place);
  });
});
