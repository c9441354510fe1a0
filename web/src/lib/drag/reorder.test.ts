// Drops become order-key writes: seeded random sequences of drags keep the
// stored order equal to the order the user made.
import { describe, expect, it } from "vitest";
import { compareByOrder, keysBetween } from "../orderKeys";
import { seededRandom } from "../random";
import { orderForDrop, stepIndex, type OrderedItem } from "./reorder";

type Item = { id: string; order: string };

function sorted(items: Item[]): string[] {
  return [...items].sort(compareByOrder).map((i) => i.id);
}

function apply(items: Item[], writes: Map<string, string>): void {
  for (const item of items) {
    const key = writes.get(item.id);
    if (key !== undefined) item.order = key;
  }
}

describe("orderForDrop", () => {
  it.each<[string, OrderedItem[], string, number, string[], number]>([
    // [case, list in shown order, dragged, index, expected order, writes]
    ["down two places", [{ id: "a", order: "A" }, { id: "b", order: "B" }, { id: "c", order: "C" }], "a", 2, ["b", "c", "a"], 1],
    ["to the top", [{ id: "a", order: "A" }, { id: "b", order: "B" }, { id: "c", order: "C" }], "c", 0, ["c", "a", "b"], 1],
    ["between equal keys", [{ id: "a", order: "V" }, { id: "b", order: "V" }, { id: "c", order: "X" }], "c", 1, ["a", "c", "b"], 2],
    ["into a list of keyless items", [{ id: "a", order: "" }, { id: "b", order: "" }], "x", 1, ["a", "x", "b"], 3],
    ["from another list", [{ id: "a", order: "A" }, { id: "b", order: "B" }], "z", 1, ["a", "z", "b"], 1],
    ["past the end", [{ id: "a", order: "A" }], "z", 7, ["a", "z"], 1],
  ])("%s", (_name, list, id, index, expected, writes) => {
    const items = list.map((i) => ({ ...i }));
    if (!items.some((i) => i.id === id)) items.push({ id, order: "q" });
    const result = orderForDrop(list, id, index);
    expect(result.size).toBe(writes);
    apply(items, result);
    expect(sorted(items)).toEqual(expected);
  });

  it("keeps the stored order equal to the intended one over random drags, seeded", () => {
    const { seed, int, random } = seededRandom();
    console.log(`drag reorder seed ${seed}`);
    for (let round = 0; round < 20; round++) {
      const n = int(1, 30);
      const ids = Array.from({ length: n }, (_, i) => `id-${i.toString(36)}-${int(0, 9999)}`);
      // Some rounds start from a messy list: shared keys and keyless items.
      const messy = random() < 0.3;
      const keys = keysBetween(null, null, n);
      const items: Item[] = ids.map((id, i) => ({
        id,
        order: messy ? (random() < 0.3 ? "" : (keys[int(0, Math.min(2, n - 1))] ?? "V")) : keys[i]!,
      }));
      let intended = sorted(items);
      for (let move = 0; move < 40; move++) {
        const id = intended[int(0, n - 1)]!;
        const index = int(0, n - 1);
        const shown = intended.map((x) => items.find((i) => i.id === x)!);
        const writes = orderForDrop(shown, id, index);
        apply(items, writes);
        const rest = intended.filter((x) => x !== id);
        rest.splice(index, 0, id);
        intended = rest;
        expect(sorted(items), `seed ${seed} round ${round} move ${move}`).toEqual(intended);
        if (!messy) expect(writes.size, `seed ${seed} round ${round} move ${move}`).toBeLessThanOrEqual(1);
        for (const key of writes.values()) expect(key.endsWith("0"), `seed ${seed}: ${key}`).toBe(false);
      }
    }
  });
});

describe("stepIndex", () => {
  const items = [{ id: "a" }, { id: "b" }, { id: "c" }];
  it.each([
    ["a", -1, null],
    ["a", 1, 1],
    ["b", -1, 0],
    ["b", 1, 2],
    ["c", 1, null],
    ["zz", 1, null],
  ] as const)("%s by %i → %s", (id, step, expected) => {
    expect(stepIndex(items, id, step)).toBe(expected);
  });

  it("gives the drop index that moves an item one place", () => {
    const list = [
      { id: "a", order: "A" },
      { id: "b", order: "B" },
      { id: "c", order: "C" },
    ];
    const writes = orderForDrop(list, "a", stepIndex(list, "a", 1)!);
    const items = list.map((i) => ({ ...i }));
    apply(items, writes);
    expect(sorted(items)).toEqual(["b", "a", "c"]);
  });
});
