import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { boxSlots, ColumnSlots } from "./boxSlots";

const slotsOf = (map: Map<string, number>): Record<string, number> => Object.fromEntries(map);

describe("box slots", () => {
  it.each<[string, Record<string, number>, string[], Record<string, number>]>([
    ["a first column numbers its items in order", {}, ["a", "b", "c"], { a: 0, b: 1, c: 2 }],
    ["another week takes over the slots from 0", { x: 0, y: 1, z: 2 }, ["a", "b"], { a: 0, b: 1 }],
    ["staying items keep theirs, a new one takes the freed slot", { a: 0, b: 1, c: 2 }, ["c", "d", "a"], { c: 2, d: 1, a: 0 }],
    ["a moved item keeps its slot when the order changes", { a: 0, b: 1 }, ["b", "a"], { b: 1, a: 0 }],
    ["new items skip slots still held", { a: 1 }, ["n", "a", "m"], { n: 0, a: 1, m: 2 }],
  ])("%s", (_name, prev, keys, expected) => {
    expect(slotsOf(boxSlots(new Map(Object.entries(prev)), keys))).toEqual(expected);
  });

  it("gives distinct slots, and keeps the slot of every staying key, over random changes", () => {
    const rnd = seededRandom(testSeed("box slots"));
    let prev = new Map<string, number>();
    for (let round = 0; round < 200; round++) {
      const keys = Array.from({ length: rnd.int(0, 30) }, () => `k${rnd.int(0, 50)}`).filter((k, i, all) => all.indexOf(k) === i);
      const next = boxSlots(prev, keys);
      expect([...next.keys()].sort()).toEqual([...keys].sort());
      expect(new Set(next.values()).size).toBe(keys.length);
      for (const key of keys) if (prev.has(key)) expect(next.get(key)).toBe(prev.get(key));
      prev = next;
    }
  });

  it("keeps each column's slots apart, by position", () => {
    const columns = new ColumnSlots();
    columns.take([["a", "b"], ["c"]]);
    expect(columns.take([["b"], ["d", "c"]]).map(slotsOf)).toEqual([{ b: 1 }, { d: 1, c: 0 }]);
    expect(columns.take([["x"], ["y"], ["z"]]).map(slotsOf)).toEqual([{ x: 0 }, { y: 0 }, { z: 0 }]);
  });
});
