import { describe, expect, it } from "vitest";
import { keyBetween } from "../../../../lib/orderKeys";
import { seededRandom, testSeed } from "../../../../lib/random";
import { openTestEngine } from "../../../tasks/testing/engine";
import { importOrderKeys } from "./orderKeys";

describe("importOrderKeys", () => {
  it("sorts after every existing key and among themselves in import order", async () => {
    const seed = testSeed("import order keys");
    const rnd = seededRandom(seed);
    for (let round = 0; round < 20; round++) {
      const engine = await openTestEngine({ hooks: false });
      const existing: string[] = [];
      let key: string | null = null;
      for (let i = rnd.int(0, 30); i > 0; i--) {
        key = rnd.random() < 0.3 && existing.length > 0 ? keyBetween(rnd.pick(existing), null) : keyBetween(key, null);
        existing.push(key);
        await engine.set("note", `n${i}`, { order: key });
      }
      const count = rnd.pick([1, 61, 62, 63, 3844, 3845, rnd.int(1, 5000)]);
      const run = importOrderKeys(engine, "note", count);
      const keys = Array.from({ length: count }, () => run.next());
      const top = existing.reduce((a, b) => (b > a ? b : a), "");
      expect(keys[0]! > top, `seed ${seed}`).toBe(true);
      for (let i = 1; i < keys.length; i++) expect(keys[i - 1]! < keys[i]!, `seed ${seed} at ${i}`).toBe(true);
      // Room stays between neighbours: a key can be placed between any two.
      const at = rnd.int(1, keys.length - 1 || 1);
      if (keys.length > 1) {
        const between = keyBetween(keys[at - 1], keys[at]);
        expect(keys[at - 1]! < between && between < keys[at]!, `seed ${seed}`).toBe(true);
      }
    }
  });
});
