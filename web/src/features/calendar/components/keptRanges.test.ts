import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { KEPT_RANGES, KeptRanges } from "./keptRanges";

/** Shows ranges in turn as the grid does: a plan in the render, recorded once it showed. */
function show(kept: KeptRanges<string>, key: string) {
  const plan = kept.plan(key);
  kept.shown(key, plan, { days: [key], today: "", content: key });
  return plan;
}

describe("kept ranges of days", () => {
  it.each([
    { name: "a first range takes the first slot", visits: ["A"], slot: 0, hidden: [], evicted: [] },
    { name: "a new range takes the next free slot", visits: ["A", "B"], slot: 1, hidden: ["A"], evicted: [] },
    { name: "going back keeps a range's slot", visits: ["A", "B", "A"], slot: 0, hidden: ["B"], evicted: [] },
    { name: "showing the same range again changes nothing", visits: ["A", "B", "B"], slot: 1, hidden: ["A"], evicted: [] },
    { name: "a fourth range takes the least recently shown one's slot", visits: ["A", "B", "C", "D"], slot: 0, hidden: ["B", "C"], evicted: ["A"] },
    { name: "recency, not first showing, decides which goes", visits: ["A", "B", "C", "A", "D"], slot: 1, hidden: ["C", "A"], evicted: ["B"] },
  ])("$name", ({ visits, slot, hidden, evicted }) => {
    const kept = new KeptRanges<string>();
    let plan = show(kept, visits[0]!);
    for (const key of visits.slice(1)) plan = show(kept, key);
    expect(plan.slot).toBe(slot);
    expect(plan.hidden.map(([k]) => k)).toEqual(hidden);
    expect(plan.evicted).toEqual(evicted);
  });

  const seed = testSeed("kept ranges of days");
  it(`keeps the most recently shown ranges, each in a slot of its own that never moves (seed ${seed})`, () => {
    const random = seededRandom(seed);
    const kept = new KeptRanges<string>();
    const recent: string[] = [];
    const slots = new Map<string, number>();
    for (let step = 0; step < 500; step++) {
      const key = `w${random.int(0, 6)}`;
      const plan = show(kept, key);
      const at = `seed ${seed}, step ${step}`;
      const others = recent.filter((k) => k !== key);
      // The ranges still shown before, most recent last, beyond which they go.
      const stay = others.slice(Math.max(0, others.length - (KEPT_RANGES - 1)));
      expect(plan.hidden.map(([k]) => k), at).toEqual(stay);
      expect(plan.evicted, at).toEqual(others.filter((k) => !stay.includes(k)));
      const used = [plan.slot, ...plan.hidden.map(([, r]) => r.slot)];
      expect(new Set(used).size, `${at}: slots differ`).toBe(used.length);
      expect(Math.max(...used), `${at}: slots stay few`).toBeLessThan(KEPT_RANGES);
      // A kept range never changes slot: its boxes would move in the page.
      for (const [k, r] of plan.hidden) expect(r.slot, `${at}: ${k} stays in its slot`).toBe(slots.get(k));
      if (slots.has(key) && others.length === stay.length) expect(plan.slot, `${at}: ${key} comes back to its slot`).toBe(slots.get(key));
      for (const gone of plan.evicted) slots.delete(gone);
      slots.set(key, plan.slot);
      recent.splice(0, recent.length, ...stay, key);
      expect(kept.has(key), at).toBe(true);
    }
  });
});
