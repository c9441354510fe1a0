import { describe, expect, it } from "vitest";
import { editDistance, scoreSubsequence, scoreText, scoreTypos } from "./scoring";

describe("scoreText", () => {
  it.each([
    ["tod", "Today", 898],
    ["tod", "Due today", 796],
    ["gph", "Graph", 332],
    ["", "Anything", 0],
    ["  TODAY ", "today", 1000],
    ["day", "Today", 698],
    ["plan week", "Week plan", 600 - 9 / 4],
    ["ode", "code-ode", 795],
    ["xyz", "Graph", null],
    ["rph", "Graph", null],
  ])("%j in %j scores %j", (query, text, want) => expect(scoreText(query, text)).toBe(want));

  it("prefers a later word-start occurrence over an earlier one mid-word", () => {
    expect(scoreText("plan", "explanation plan")).toBe(800 - 12);
  });

  it("clamps subsequence scores into 1…499", () => {
    expect(scoreSubsequence("a", "a" + " x".repeat(1000), true)).toBe(1);
    const best = scoreSubsequence("abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz", true);
    expect(best).toBe(499);
  });
});

describe("scoreTypos", () => {
  it.each([
    ["projetc", "Project plan", 156],
    ["project", "Project plan", 196],
    ["proj", "Project plan", 196],
    ["cat", "Cats and dogs", 196],
    ["cta", "Cat", null],
    ["meetnig notes", "Meeting notes 2024", 199 - 40 - 4],
    ["xylophone", "Project plan", null],
    ["", "Project plan", null],
    ["plan", "-- ##", null],
  ])("%j against %j scores %j", (query, text, want) => expect(scoreTypos(query, text)).toBe(want));
});

describe("editDistance", () => {
  it.each([
    ["abc", "abc", 1, 0],
    ["abc", "acb", 1, 1],
    ["ca", "abc", 3, 3],
    ["kitten", "sitting", 3, 3],
    ["kitten", "sitting", 2, 3],
    ["a", "abcd", 1, 2],
    ["", "", 0, 0],
  ])("%j → %j within %i is %i", (a, b, k, want) => expect(editDistance(a, b, k)).toBe(want));
});
