import { describe, expect, it } from "vitest";
import { lowerBound, mergeByHalving } from "./sortedIndex";

const num = (a: number, b: number) => a - b;

describe("lowerBound", () => {
  it.each<[number[], number, number, number]>([
    [[], 5, 0, 0],
    [[1, 3, 5], 0, 0, 0],
    [[1, 3, 5], 3, 0, 1],
    [[1, 3, 3, 3, 5], 3, 0, 1],
    [[1, 3, 5], 4, 0, 2],
    [[1, 3, 5], 9, 0, 3],
    [[1, 3, 5], 1, 2, 2],
  ])("in %j finds %d (from %d) at %d", (list, item, from, at) => {
    expect(lowerBound(list, item, num, from)).toBe(at);
  });
});

describe("mergeByHalving", () => {
  it("matches a full sort over random lists, newcomers before their ties", () => {
    const seed = Date.now() % 100_000;
    console.log(`mergeByHalving seed ${seed}`);
    let state = seed;
    const next = () => (state = (state * 1_103_515_245 + 12_345) % 2_147_483_648) % 40;
    for (let round = 0; round < 200; round++) {
      const list = Array.from({ length: next() }, () => ({ v: next(), fresh: false })).sort((a, b) => a.v - b.v);
      const newcomers = Array.from({ length: next() % 8 }, () => ({ v: next(), fresh: true })).sort((a, b) => a.v - b.v);
      const byV = (a: { v: number }, b: { v: number }) => a.v - b.v;
      // A stable sort with newcomers first among equals is what the merge promises.
      const want = [...newcomers, ...list].sort(byV);
      expect(mergeByHalving(list, newcomers, byV), `seed ${seed}, round ${round}`).toEqual(want);
    }
  });
});
