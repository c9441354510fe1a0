import { describe, expect, it } from "vitest";
import { noteInAddress } from "./address";

describe("noteInAddress", () => {
  it.each([
    { path: "/notes/n1", base: "", note: "n1" },
    { path: "/notes/n1/", base: "", note: "n1" },
    { path: "/notes/a%20b", base: "", note: "a b" },
    { path: "/app/notes/n1", base: "/app", note: "n1" },
    { path: "/notes/n1", base: "/app", note: null },
    { path: "/notes", base: "", note: null },
    { path: "/notes/n1/more", base: "", note: null },
    { path: "/tasks/n1", base: "", note: null },
    { path: "/notes/%E0%A4%A", base: "", note: null },
    { path: "/notes/100%", base: "", note: null },
  ])("$path under '$base' names $note", ({ path, base, note }) => {
    expect(noteInAddress(path, base)).toBe(note);
  });
});
