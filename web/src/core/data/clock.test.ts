import { describe, expect, it } from "vitest";
import { formatStamp, HybridClock, parseStamp } from "./clock";
import { DEVICE, ManualTime } from "./testSupport";
import { seededRandom, testSeed } from "../../lib/random";

const T = 1_733_000_000_000;

function clockAt(ms = T): { clock: HybridClock; time: ManualTime } {
  const time = new ManualTime(ms);
  return { clock: new HybridClock(DEVICE, time.now), time };
}

describe("stamp text", () => {
  it.each([
    [1733000000000, 7, `001733000000000:00007:${DEVICE}`],
    [0, 0, `000000000000000:00000:${DEVICE}`],
    [1234567890123456, 99999, `1234567890123456:99999:${DEVICE}`],
  ])("formats wall %d counter %d", (wall, counter, text) => {
    expect(formatStamp(wall, counter, DEVICE)).toBe(text);
    expect(parseStamp(text)).toEqual({ wall, counter, device: DEVICE });
  });

  it("keeps colons inside the device part", () => {
    expect(parseStamp("001733000000000:00003:a:b:c")).toEqual({ wall: 1733000000000, counter: 3, device: "a:b:c" });
  });

  it("orders by wall, then counter, then device, as plain strings", () => {
    const ordered = [
      formatStamp(999, 99999, "z"),
      formatStamp(1000, 0, "z"),
      formatStamp(1000, 1, "a"),
      formatStamp(1000, 1, "b"),
      formatStamp(10000, 0, "a"),
    ];
    expect([...ordered].reverse().sort()).toEqual(ordered);
  });
});

describe("issuing stamps", () => {
  it("starts from physical time after an empty load", () => {
    const { clock } = clockAt();
    clock.load(undefined, undefined);
    expect([clock.wall, clock.counter, clock.offset]).toEqual([0, 0, 0]);
    expect(clock.now()).toBe(formatStamp(T, 0, DEVICE));
  });

  it("counts up within one millisecond", () => {
    const { clock } = clockAt();
    expect(parseStamp(clock.now())).toMatchObject({ wall: T, counter: 0 });
    expect(parseStamp(clock.now())).toMatchObject({ wall: T, counter: 1 });
  });

  it("moves the wall on after the greatest counter", () => {
    const { clock } = clockAt();
    clock.load(formatStamp(T, 99999, "other"), 0);
    expect(clock.now()).toBe(formatStamp(T + 1, 0, DEVICE));
  });

  it("keeps increasing when the system clock is set back an hour", () => {
    const { clock, time } = clockAt();
    const before = clock.now();
    time.advance(-3_600_000);
    let last = before;
    // One assertion for the run: 100 001 of them took half a minute on a busy machine.
    const notIncreasing: string[] = [];
    for (let i = 0; i < 100_001; i++) {
      const next = clock.now();
      if (!(next > last)) notIncreasing.push(`${last} → ${next}`);
      last = next;
    }
    expect(notIncreasing.slice(0, 3)).toEqual([]);
    expect(parseStamp(last)).toMatchObject({ wall: T + 1, counter: 1 });
  });

  it("ignores a damaged stored stamp and a non-finite stored offset", () => {
    const { clock } = clockAt();
    clock.load("garbage", Number.NaN);
    expect([clock.wall, clock.counter, clock.offset]).toEqual([0, 0, 0]);
    clock.load(formatStamp(T + 5, 3, "x"), "12");
    expect([clock.wall, clock.counter, clock.offset]).toEqual([T + 5, 3, 0]);
  });

  it("adds the offset to physical time", () => {
    const { clock } = clockAt();
    clock.load(undefined, 2500);
    expect(parseStamp(clock.now()).wall).toBe(T + 2500);
    expect(clock.corrected()).toBe(T + 2500);
  });
});

describe("observing remote stamps", () => {
  it.each([
    ["smaller wall", T - 1, 50, T, 4],
    ["same wall, smaller counter", T, 3, T, 4],
    ["same wall, equal counter", T, 4, T, 4],
    ["same wall, greater counter", T, 9, T, 9],
    ["greater wall", T + 10, 0, T + 10, 0],
  ])("%s", (_name, wall, counter, expectWall, expectCounter) => {
    const { clock } = clockAt();
    clock.load(formatStamp(T, 4, DEVICE), 0);
    clock.observe(formatStamp(wall, counter, "zzzz"));
    expect([clock.wall, clock.counter]).toEqual([expectWall, expectCounter]);
  });

  it("continues after an adopted counter within the same millisecond", () => {
    const { clock } = clockAt();
    clock.now();
    clock.observe(formatStamp(T, 41, "other"));
    expect(clock.now()).toBe(formatStamp(T, 42, DEVICE));
  });

  it("ignores stamps it cannot read", () => {
    const { clock } = clockAt();
    clock.now();
    for (const bad of ["", "x:y:z", "1e400:0:d", `${T + 5}:100000:d`, `-5:0:d`]) clock.observe(bad);
    expect([clock.wall, clock.counter]).toEqual([T, 0]);
  });
});

describe("offset correction", () => {
  it.each([
    ["midpoint of the round trip", 10150, 1000, 1200, 9050],
    ["a round trip of exactly 5000 ms", 20000, 1000, 6000, 16500],
    ["a round trip of 5001 ms is ignored", 20000, 1000, 6001, 0],
    ["a missing server time is ignored", undefined, 1000, 1200, 0],
    ["a non-finite server time is ignored", Number.POSITIVE_INFINITY, 1000, 1200, 0],
    ["a textual server time is ignored", "10150", 1000, 1200, 0],
  ])("%s", (_name, server, sent, received, offset) => {
    const { clock } = clockAt(1000);
    clock.sync(server, sent, received);
    expect(clock.offset).toBe(offset);
  });

  it.each([
    ["pulls back a wall 400000 ms ahead", 400_000, T, 0],
    ["keeps a wall exactly 300000 ms ahead", 300_000, T + 300_000, 7],
  ])("%s", (_name, ahead, wall, counter) => {
    const { clock } = clockAt();
    clock.observe(formatStamp(T + ahead, 7, "fast"));
    clock.sync(T, T, T);
    expect([clock.wall, clock.counter]).toEqual([wall, counter]);
  });
});

describe("randomized: stamps of one clock always increase", () => {
  it("holds under clock jumps, observations and corrections", () => {
    const seed = testSeed("clock order");
    const random = seededRandom(seed).random;
    const { clock, time } = clockAt();
    let last = clock.now();
    for (let i = 0; i < 20_000; i++) {
      const r = random();
      if (r < 0.3) time.advance(Math.floor(random() * 5));
      else if (r < 0.35) time.advance(-Math.floor(random() * 100_000));
      else if (r < 0.45) clock.observe(formatStamp(clock.wall + Math.floor(random() * 50) - 25, Math.floor(random() * 99999), "o"));
      else if (r < 0.47) clock.load(undefined, Math.floor(random() * 1000));
      const next = clock.now();
      expect(next > last, `seed ${seed}, step ${i}`).toBe(true);
      last = next;
    }
  });
});
