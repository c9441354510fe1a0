import { describe, expect, it } from "vitest";
import { card } from "../testing/context";
import { fieldSum } from "./sums";

const tasks = [
  card({ id: "a", duration: 90, effort: "l" }),
  card({ id: "b", due: "2026-05-10", due_time: "09:00" }),
  card({ id: "c", effort: "open" }),
];
const kids: Record<string, number> = { a: 2, c: 1 };

describe("fieldSum", () => {
  it.each([
    ["none", null],
    // A timed task without a duration counts half an hour.
    ["duration", "2 h"],
    ["subtasks", "3 subtasks"],
    // Unsized counts as a small one; open-ended as nothing.
    ["effort", "4 pts"],
  ] as const)("%s → %j", (sum, want) => {
    expect(fieldSum(tasks, sum, (id) => kids[id] ?? 0)).toBe(want);
  });

  it("shows nothing when the sum is zero, and the singular for one", () => {
    expect(fieldSum([card({ id: "x" })], "duration", () => 0)).toBeNull();
    expect(fieldSum([card({ id: "x" })], "subtasks", () => 1)).toBe("1 subtask");
    expect(fieldSum([card({ id: "x", effort: "s" })], "effort", () => 0)).toBe("1 pt");
  });
});
