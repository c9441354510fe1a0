import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "./random";
import { sortedFrom } from "./sortedFrom";

interface Item {
  at: number;
  key: string;
}
const byAtThenKey = (a: Item, b: Item) => a.at - b.at || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);

describe("sortedFrom", () => {
  it("gives back the previous list itself when nothing changed", () => {
    const items = [{ at: 2, key: "b" }, { at: 1, key: "a" }];
    const first = sortedFrom([], items, byAtThenKey);
    expect(first.map((i) => i.key)).toEqual(["a", "b"]);
    expect(sortedFrom(first, [...items].reverse(), byAtThenKey)).toBe(first);
  });

  it("keeps a changed item's new place, not its old one", () => {
    const a = { at: 1, key: "a" };
    const b = { at: 2, key: "b" };
    const c = { at: 3, key: "c" };
    const previous = sortedFrom([], [a, b, c], byAtThenKey);
    const movedA = { at: 5, key: "a" };
    const next = sortedFrom(previous, [movedA, b, c], byAtThenKey);
    expect(next.map((i) => `${i.key}${i.at}`)).toEqual(["b2", "c3", "a5"]);
    expect(previous.map((i) => i.key)).toEqual(["a", "b", "c"]);
  });

  it("agrees with a full sort after random small and large changes", () => {
    const rnd = seededRandom(testSeed("sortedFrom"));
    let items: Item[] = Array.from({ length: 300 }, (_, n) => ({ at: rnd.int(0, 50), key: `k${n}` }));
    let previous = sortedFrom([], items, byAtThenKey);
    for (let round = 0; round < 200; round++) {
      const changes = rnd.random() < 0.1 ? rnd.int(0, 200) : rnd.int(0, 5);
      items = [...items];
      for (let c = 0; c < changes; c++) {
        const what = rnd.int(0, 2);
        const at = rnd.int(0, items.length - 1);
        if (what === 0 && items.length > 0) items.splice(at, 1);
        else if (what === 1) items.push({ at: rnd.int(0, 50), key: `n${round}-${c}` });
        else if (items[at]) items[at] = { ...items[at], at: rnd.int(0, 50) };
      }
      const next = sortedFrom(previous, items, byAtThenKey);
      expect(next).toEqual([...items].sort(byAtThenKey));
      previous = next;
    }
  });
});
