import { describe, expect, it } from "vitest";
import { heldOrder, openFirst } from "./taskOrder";

const t = (id: string, done = false) => ({ id, done });

describe("a note's task order", () => {
  it("lists open tasks first, each group in the given order", () => {
    expect(openFirst([t("a", true), t("b"), t("c", true), t("d")]).map((x) => x.id)).toEqual(["b", "d", "a", "c"]);
  });

  it.each([
    ["the same tasks re-sorted hold", ["a", "b", "c"], [t("b"), t("c"), t("a", true)], ["a", "b", "c"]],
    ["an unchanged order needs no hold", ["a", "b"], [t("a"), t("b")], null],
    ["a new task shows at once", ["a", "b"], [t("a"), t("b"), t("c")], null],
    ["a task gone shows at once", ["a", "b"], [t("b")], null],
    ["another task in the same count shows at once", ["a", "b"], [t("b"), t("c")], null],
  ] as const)("%s", (_, shown, next, want) => {
    expect(heldOrder(shown, next)).toEqual(want);
  });
});
