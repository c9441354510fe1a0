import { describe, expect, it } from "vitest";
import { untilReady, type Frames } from "./untilReady";

function manualFrames() {
  let next: (() => void) | null = null;
  const frames: Frames = {
    request: (run) => ((next = run), 1),
    cancel: () => (next = null),
  };
  const flush = (n: number) => {
    for (let i = 0; i < n && next; i++) {
      const run = next;
      next = null;
      run();
    }
  };
  return { frames, flush, pending: () => next !== null };
}

describe("untilReady", () => {
  it("keeps trying past thousands of frames until the attempt succeeds, then stops", () => {
    const { frames, flush, pending } = manualFrames();
    let calls = 0;
    untilReady(() => ++calls === 5000, frames);
    flush(10_000);
    expect(calls).toBe(5000);
    expect(pending()).toBe(false);
  });

  it("stops when cancelled", () => {
    const { frames, flush, pending } = manualFrames();
    let calls = 0;
    const stop = untilReady(() => (++calls, false), frames);
    flush(3);
    stop();
    flush(3);
    expect(calls).toBe(3);
    expect(pending()).toBe(false);
  });
});
