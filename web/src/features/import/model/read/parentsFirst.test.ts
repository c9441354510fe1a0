import { describe, expect, it } from "vitest";
import { cyrb53, cyrb53Hex } from "../../../../lib/cyrb53";
import { orderTasksParentsFirst } from "./parentsFirst";

const t = (key: string, parentKey: string | null = null) => ({ key, parentKey });

describe("orderTasksParentsFirst", () => {
  it("puts parents first, keeping the order otherwise", () => {
    const out = orderTasksParentsFirst([t("c", "b"), t("a"), t("b", "a"), t("d")]);
    expect(out.map((x) => x.key)).toEqual(["a", "b", "c", "d"]);
  });

  it("drops a missing parent", () => {
    expect(orderTasksParentsFirst([t("a", "ghost")])).toEqual([t("a")]);
  });

  it("breaks a cycle where it is found", () => {
    const out = orderTasksParentsFirst([t("a", "c"), t("b", "a"), t("c", "b")]);
    expect(out).toEqual([t("a"), t("b", "a"), t("c", "b")]);
    expect(orderTasksParentsFirst([t("self", "self")])).toEqual([t("self")]);
  });
});

describe("cyrb53", () => {
  it("is the 53-bit hash with its usual seeds", () => {
    expect(cyrb53("")).toBe(3338908027751811);
    expect(cyrb53("a")).toBe(7929297801672961);
    expect(cyrb53Hex("")).toHaveLength(14);
    expect(cyrb53("x")).toBeLessThan(2 ** 53);
  });
});
