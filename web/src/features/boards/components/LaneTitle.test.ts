import { describe, expect, it } from "vitest";
import { laneColour } from "./LaneTitle";

describe("lane dots", () => {
  it("colour priorities and boards, and mute the rest", () => {
    const boards = new Map([["home", "var(--color-cat-teal)"]]);
    expect(["p:1", "p:3", "p:4", "b:home", "b:inbox", "s:x", "*"].map((k) => laneColour(k, boards))).toEqual([
      "var(--color-p1)",
      "var(--color-p3)",
      "var(--color-muted)",
      "var(--color-cat-teal)",
      "var(--color-muted)",
      "var(--color-muted)",
      "var(--color-muted)",
    ]);
  });
});
