// Seeded randomness for property tests. Set TEST_SEED to replay a failing run.

export interface SeededRandom {
  seed: number;
  random: () => number;
  int: (min: number, max: number) => number;
  pick: <T>(items: readonly T[]) => T;
}

export function seededRandom(seed?: number): SeededRandom {
  const fromEnv = Number(process.env.TEST_SEED);
  const s = seed ?? (Number.isInteger(fromEnv) && process.env.TEST_SEED ? fromEnv : Math.floor(Math.random() * 2 ** 31));
  let state = s >>> 0;
  // mulberry32
  const random = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (min: number, max: number) => min + Math.floor(random() * (max - min + 1));
  const pick = <T,>(items: readonly T[]): T => items[Math.floor(random() * items.length)] as T;
  return { seed: s, random, int, pick };
}
