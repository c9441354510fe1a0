import { describe, expect, it } from "vitest";
import { parseCollapsed } from "./localKeys";

describe("parseCollapsed", () => {
  it.each<[string | null, string[]]>([
    [null, []],
    ["", []],
    ["not json", []],
    ['{"a":1}', []],
    ['["p:1","p:1",3,"d:none"]', ["p:1", "d:none"]],
  ])("%j → %j", (stored, want) => expect(parseCollapsed(stored)).toEqual(want));
});
