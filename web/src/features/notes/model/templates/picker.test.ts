import { describe, expect, it } from "vitest";
import { note } from "../../testing/views";
import { pickerEntries } from "./picker";

const notes = [note("t10", { title: "Plan 10", is_template: true }), note("t2", { title: "Plan 2", is_template: true }), note("n", { title: "Plan x" })];
const names = (query: string, blank = true) =>
  pickerEntries(notes, new Map(), query, blank).map((e) => (e.kind === "blank" ? "Blank note" : e.title));

describe("the template picker", () => {
  it.each([
    ["", ["Blank note", "Plan 2", "Plan 10"]],
    ["blank", ["Blank note"]],
    ["  PLAN 1 ", ["Plan 10"]],
    ["(", []],
  ])("%j lists %j", (query, want) => expect(names(query)).toEqual(want));

  it("leaves out the blank note when not offered", () => expect(names("", false)).toEqual(["Plan 2", "Plan 10"]));
});
