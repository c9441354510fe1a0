// Seeded randomness for randomized tests and benchmarks: one generator
// (mulberry32) and one way to pick a test's seed. HOLLYVANE_SEED replays a
// run; TEST_SEED, the older name, is still read.

export interface SeededRandom {
  seed: number;
  /** A number in [0, 1). */
  random: () => number;
  /** An integer from min to max, both included. */
  int: (min: number, max: number) => number;
  pick: <T>(items: readonly T[]) => T;
}

function seedFromEnvironment(): number | null {
  for (const name of ["HOLLYVANE_SEED", "TEST_SEED"]) {
    const text = process.env[name];
    const given = Number(text);
    if (text && Number.isInteger(given) && given > 0) return given;
  }
  return null;
}

function freshSeed(): number {
  return seedFromEnvironment() ?? Math.floor(Math.random() * 2 ** 31) + 1;
}

/** The seed of a randomized test, printed with how to replay it: the environment's, else a fresh one. */
export function testSeed(name: string): number {
  const seed = freshSeed();
  console.log(`${name}: seed ${seed} (replay with HOLLYVANE_SEED=${seed})`);
  return seed;
}

/** A generator from `seed`; without one, from the environment's seed or a fresh one (the caller prints it). */
export function seededRandom(seed: number = freshSeed()): SeededRandom {
  let state = seed >>> 0;
  const random = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (min: number, max: number) => min + Math.floor(random() * (max - min + 1));
  const pick = <T,>(items: readonly T[]): T => items[Math.floor(random() * items.length)] as T;
  return { seed, random, int, pick };
}
