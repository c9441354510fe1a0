// @vitest-environment jsdom
// The list's rebuild follows the records a paint later: never before the
// change's first frame, never ahead of the records, never stuck behind them,
// and never put off for good by a stream of writes.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { seededRandom, testSeed } from "../../../../lib/random";
import { useSettledVersion, type VersionSource } from "./useSettledVersion";

/** One frame's length under the faked clock. */
const FRAME = 16;

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance", "Date"] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** Renders the hook over a source whose version the test raises, as engine writes do. */
function mount() {
  const source: { recordsVersion: number } = { recordsVersion: 0 };
  const seen: number[] = [];
  function Probe({ from }: { from: VersionSource; tick: number }) {
    seen.push(useSettledVersion(from));
    return null;
  }
  let tick = 0;
  const view = render(<Probe from={source} tick={tick} />);
  return {
    source,
    seen,
    /** A write: the version rises and the list renders again at once (its engine subscription). */
    write() {
      source.recordsVersion++;
      act(() => view.rerender(<Probe from={source} tick={++tick} />));
    },
    wait(ms: number) {
      act(() => vi.advanceTimersByTime(ms));
    },
    /** A wait whose end a write follows before the settling render has run. */
    waitThenWrite(ms: number) {
      act(() => {
        vi.advanceTimersByTime(ms);
        source.recordsVersion++;
        view.rerender(<Probe from={source} tick={++tick} />);
      });
    },
    settled: () => seen[seen.length - 1]!,
  };
}

describe("the settled version", () => {
  it("holds a write's version until a frame has painted, then takes it", () => {
    const list = mount();
    list.write();
    expect(list.settled()).toBe(0);
    list.wait(FRAME + 1);
    expect(list.settled()).toBe(1);
  });

  it("takes writes made while it waited in the same rebuild", () => {
    const list = mount();
    list.write();
    list.write();
    list.write();
    const renders = list.seen.length;
    list.wait(FRAME + 1);
    expect(list.settled()).toBe(3);
    // One settling render for the three writes.
    expect(list.seen.slice(renders)).toEqual([3]);
  });

  it("waits again for a write that came between the wait's end and its render", () => {
    const list = mount();
    list.write();
    list.waitThenWrite(FRAME + 1);
    expect(list.settled()).toBe(1);
    list.wait(FRAME + 1);
    expect(list.settled()).toBe(2);
  });

  it("keeps up with a stream of writes faster than the frames", () => {
    const list = mount();
    for (let i = 0; i < 40; i++) {
      list.write();
      list.wait(5);
    }
    // Forty writes over two hundred milliseconds: it settled along the way, not only at the end.
    expect(list.settled()).toBeGreaterThan(20);
    list.wait(FRAME + 1);
    expect(list.settled()).toBe(40);
  });

  it("follows any order of writes and waits to the source's last version, never ahead of it nor back", () => {
    const seed = testSeed("settled version");
    const rng = seededRandom(seed);
    for (let round = 0; round < 30; round++) {
      const list = mount();
      let last = 0;
      for (let step = 0; step < 60; step++) {
        const draw = rng.random();
        if (draw < 0.45) list.write();
        else if (draw < 0.6) list.waitThenWrite(rng.int(0, 3 * FRAME));
        else list.wait(rng.int(0, 3 * FRAME));
        const now = list.settled();
        expect(now, `seed ${seed}, round ${round}, step ${step}`).toBeGreaterThanOrEqual(last);
        expect(now, `seed ${seed}, round ${round}, step ${step}`).toBeLessThanOrEqual(list.source.recordsVersion);
        last = now;
      }
      list.wait(FRAME + 1);
      expect(list.settled(), `seed ${seed}, round ${round}`).toBe(list.source.recordsVersion);
      cleanup();
    }
  });
});
