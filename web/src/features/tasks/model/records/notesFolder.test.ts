import { describe, expect, it } from "vitest";
import { offersCreateFolder } from "./notesFolder";

describe("making a project's notes folder", () => {
  it.each([
    ["Garden", [], true],
    ["Garden", [{ name: "Work" }], true],
    [" garden ", [{ name: "Garden" }], false],
    ["Garden", [{ name: "  GARDEN" }], false],
    ["   ", [], false],
  ])("%j among %j: offered %j", (name, folders, offered) => {
    expect(offersCreateFolder(name, folders)).toBe(offered);
  });
});
