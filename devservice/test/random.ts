import { onTestFailed } from "vitest";

/** The seed of a randomized test: SEED=<n> replays a failure, else a fresh one each run. */
export function testSeed(): number {
  return Number(process.env.SEED ?? Date.now() % 1_000_000);
}

/** A small seeded generator (mulberry32), so a failing random test can be replayed. */
export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The generator of the running test; should the test fail, it prints how to replay it. */
export function randomFor(seed: number): () => number {
  onTestFailed(({ task }) => {
    console.error(`"${task.name}" failed: replay it with SEED=${seed} npm test`);
  });
  return seeded(seed);
}
