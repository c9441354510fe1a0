// Sequence timing: prefixes wait 1500 ms for the rest of a binding.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { parseKeys } from "./chord";
import type { Press } from "./keyName";
import { Sequencer, type Candidate } from "./sequencer";

const press = (key: string, mods: Partial<Omit<Press, "key">> = {}): Press => ({
  key,
  meta: false,
  ctrl: false,
  alt: false,
  shift: false,
  ...mods,
});

const cands = (...rows: [string, string][]): Candidate<string>[] =>
  rows.map(([keys, value]) => ({ binding: parseKeys(keys)!, value }));

// A Today page: the go-to sequences plus the list keys (no board keys).
const today = cands(["g h", "go-home"], ["g g", "go-graph"], ["g t", "go-today"], ["x", "list.toggle"], ["j", "list.down"]);

describe("sequencer", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each<[string, [string, number][], (string[] | string)[]]>([
    // [case, presses with the pause before each (ms), results after each]
    ["g then h in time", [["g", 0], ["h", 800]], [[], ["go-home"]]],
    ["g then h right at the time-out", [["g", 0], ["h", 1500]], [[], ["go-home"]]],
    ["g, a 2 s pause, then h", [["g", 0], ["h", 2000]], [[], []]],
    ["g then g", [["g", 0], ["g", 100]], [[], ["go-graph"]]],
    ["g then x drops the prefix and tries x alone", [["g", 0], ["x", 100]], [[], ["list.toggle"]]],
    ["g, x, then h: the prefix is gone", [["g", 0], ["x", 100], ["h", 100]], [[], ["list.toggle"], []]],
    ["a lone modifier between keeps the prefix", [["g", 0], ["shift", 100], ["t", 100]], [[], [], ["go-today"]]],
    ["an unbound key does nothing", [["q", 0]], [[]]],
    ["a stale prefix is dropped before the attempt", [["g", 0], ["g", 1600], ["h", 100]], [[], [], ["go-home"]]],
  ])("%s", (_name, presses, expected) => {
    const seq = new Sequencer();
    presses.forEach(([key, pause], i) => {
      vi.advanceTimersByTime(pause);
      expect(seq.feed(press(key), today, false), `press ${i + 1} (${key})`).toEqual(expected[i]);
    });
  });

  it("returns every candidate a press completes, in candidate order", () => {
    const seq = new Sequencer();
    const both = cands(["t", "calendar.today"], ["t", "list.today"], ["g t", "go-today"]);
    expect(seq.feed(press("t"), both, false)).toEqual(["calendar.today", "list.today"]);
    expect(seq.feed(press("g"), both, false)).toEqual([]);
    expect(seq.pending).toBe(true);
    expect(seq.feed(press("t"), both, false)).toEqual(["go-today"]);
    expect(seq.pending).toBe(false);
  });

  it("matches each chord of the prefix with its own modifiers", () => {
    const seq = new Sequencer();
    const rows = cands(["g h", "go-home"]);
    expect(seq.feed(press("g", { shift: true }), rows, false)).toEqual([]);
    expect(seq.pending).toBe(false);
    expect(seq.feed(press("g"), rows, true)).toEqual([]);
    expect(seq.feed(press("h"), rows, true)).toEqual(["go-home"]);
  });

  it("forgets the prefix on reset", () => {
    const seq = new Sequencer();
    seq.feed(press("g"), today, false);
    seq.reset();
    expect(seq.feed(press("h"), today, false)).toEqual([]);
  });
});
