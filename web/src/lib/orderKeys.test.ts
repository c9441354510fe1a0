import { describe, expect, it } from "vitest";
import {
  compareByOrder,
  keyAfter,
  keyBefore,
  keyBetween,
  keysBetween,
  lastOrderKey,
  ORDER_DIGITS,
  rekey,
} from "./orderKeys";
import { seededRandom } from "./random";

describe("keyBetween", () => {
  it.each([
    [null, null, "V"],
    ["V", null, "W"],
    [null, "V", "U"],
    ["A", "C", "B"],
    ["A", "B", "AV"],
    ["AV", "B", "Al"],
    ["A", "A1", "A0V"],
    ["z", null, "z1"],
    ["zz", null, "zz1"],
    [null, "1", "0z"],
    [null, "1x", "1"],
    ["V", "V", "W"],
    ["W", "V", "X"],
  ])("between %s and %s gives %s", (low, high, want) => {
    expect(keyBetween(low, high)).toBe(want);
  });

  it("treats the empty string exactly like an absent bound", () => {
    for (const k of ["V", "A", "1", "z", "0z", "zz1"]) {
      expect(keyBetween("", k)).toBe(keyBetween(null, k));
      expect(keyBetween(k, "")).toBe(keyBetween(k, undefined));
    }
    expect(keyBetween("", "")).toBe("V");
  });
});

describe("keysBetween", () => {
  it("gives the listed runs", () => {
    expect(keysBetween(null, null, 5)).toEqual(["T", "U", "V", "VV", "W"]);
    expect(keysBetween("A", "B", 3)).toEqual(["AG", "AV", "Al"]);
    expect(keysBetween("A", "B", 0)).toEqual([]);
    expect(keysBetween("A", "B", -2)).toEqual([]);
  });

  it("keeps a long run strictly between its bounds, ascending and short", () => {
    const keys = keysBetween("A", "B", 1000);
    expect(keys).toHaveLength(1000);
    for (let i = 0; i < keys.length; i++) {
      expect(keys[i]! > "A" && keys[i]! < "B").toBe(true);
      if (i > 0) expect(keys[i - 1]! < keys[i]!).toBe(true);
      expect(keys[i]!.endsWith("0")).toBe(false);
    }
    expect(Math.max(...keys.map((k) => k.length))).toBeLessThanOrEqual(4);
  });
});

describe("random placement", () => {
  it("always lands strictly between ordered neighbours and never ends in 0", () => {
    const { random, seed } = seededRandom();
    console.log(`order keys seed ${seed}`);
    const list: string[] = [];
    for (let step = 0; step < 3000; step++) {
      const at = Math.floor(random() * (list.length + 1));
      const low = list[at - 1] ?? null;
      const high = list[at] ?? null;
      const key = keyBetween(low, high);
      if (low !== null) expect(key > low, `seed ${seed}: ${key} after ${low}`).toBe(true);
      if (high !== null) expect(key < high, `seed ${seed}: ${key} before ${high}`).toBe(true);
      expect(key.endsWith("0"), `seed ${seed}: ${key}`).toBe(false);
      for (const ch of key) expect(ORDER_DIGITS.includes(ch)).toBe(true);
      list.splice(at, 0, key);
    }
  });

  it("appending and prepending keep keys short", () => {
    let k = "V";
    for (let i = 0; i < 200; i++) k = keyAfter(k);
    expect(k.length).toBeLessThan(10);
    let b = "V";
    for (let i = 0; i < 200; i++) {
      const next = keyBefore(b);
      expect(next < b).toBe(true);
      b = next;
    }
  });
});

describe("compareByOrder and lastOrderKey", () => {
  it("sorts keyless first and equal keys by id on every device", () => {
    const rows = [
      { id: "b", order: "V" },
      { id: "a", order: "V" },
      { id: "c", order: null },
      { id: "d", order: "A" },
    ];
    expect([...rows].sort(compareByOrder).map((r) => r.id)).toEqual(["c", "d", "a", "b"]);
    expect([...rows].reverse().sort(compareByOrder).map((r) => r.id)).toEqual(["c", "d", "a", "b"]);
  });

  it("appends after every key ever written, trashed records included", () => {
    const records = [
      { fields: { order: "V", deleted_at: null } },
      { fields: { order: "k", deleted_at: 5 } },
      { fields: { order: "" } },
      { fields: {} },
    ];
    const last = lastOrderKey(records);
    expect(last).toBe("k");
    expect(keyBetween(last, null) > "k").toBe(true);
    expect(lastOrderKey([])).toBeNull();
  });
});

describe("rekey", () => {
  const list = (...pairs: Array<[string, string]>) => pairs.map(([id, order]) => ({ id, order }));

  it("writes nothing for a list that already increases", () => {
    expect(rekey(list(["a", "A"], ["b", "B"], ["c", "C"])).size).toBe(0);
    expect(rekey(list(["a", "A"], ["b", ""], ["c", ""]), { keylessTail: true }).size).toBe(0);
  });

  it("keyless tail stays keyless only when asked", () => {
    const items = list(["a", "V"], ["b", ""], ["c", ""]);
    expect(rekey(items, { keylessTail: true }).size).toBe(0);
    const all = rekey(items);
    expect([...all.keys()]).toEqual(["b", "c"]);
    expect(all.get("b")! > "V" && all.get("b")! < all.get("c")!).toBe(true);
  });

  it("re-keys only the dragged item", () => {
    // c dragged between a and b
    const items = list(["a", "A"], ["c", "C"], ["b", "B"], ["d", "D"]);
    const changes = rekey(items, { moved: new Set(["c"]) });
    expect([...changes.keys()]).toEqual(["c"]);
    const c = changes.get("c")!;
    expect(c > "A" && c < "B").toBe(true);
  });

  it("moves the later equal anchor when items lie between equal keys", () => {
    const items = list(["a", "M"], ["x", "Q"], ["b", "M"]);
    const changes = rekey(items, { moved: new Set(["x"]) });
    const final = items.map((i) => changes.get(i.id) ?? i.order);
    expect(final[0]! < final[1]! && final[1]! < final[2]!).toBe(true);
    expect(changes.has("a")).toBe(false);
  });

  it("keeps adjacent equal keys, which the id orders", () => {
    expect(rekey(list(["a", "M"], ["b", "M"])).size).toBe(0);
  });

  it("inserts through a placeholder", () => {
    const items = list(["a", "A"], ["new", ""], ["b", "B"], ["t", ""]);
    const changes = rekey(items, { moved: new Set(["new"]), keylessTail: true });
    expect([...changes.keys()]).toEqual(["new"]);
  });

  it("gives a random shuffle a strictly increasing order, seeded", () => {
    const { random, seed } = seededRandom();
    console.log(`rekey seed ${seed}`);
    for (let round = 0; round < 200; round++) {
      const n = 1 + Math.floor(random() * 30);
      const items = Array.from({ length: n }, (_, i) => ({
        id: `i${i}`,
        order: random() < 0.15 ? "" : keysBetween(null, null, 40)[Math.floor(random() * 40)]!,
      }));
      for (let i = items.length - 1; i > 0; i--) {
        const j = Math.floor(random() * (i + 1));
        [items[i], items[j]] = [items[j]!, items[i]!];
      }
      const changes = rekey(items);
      const final = items.map((it) => ({ id: it.id, order: changes.get(it.id) ?? it.order }));
      for (let i = 1; i < final.length; i++) {
        expect(compareByOrder(final[i - 1]!, final[i]!), `seed ${seed} round ${round}`).toBeLessThan(0);
      }
      for (const f of final) expect(f.order).not.toBe("");
    }
  });
});
