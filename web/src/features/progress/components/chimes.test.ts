// The chimes: silent without audio support, and the tones they schedule.
import { afterEach, describe, expect, it, vi } from "vitest";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("chimes", () => {
  it("play nothing and throw nothing without audio", async () => {
    vi.stubGlobal("AudioContext", undefined);
    const { finishChime, levelChime } = await import("./chimes");
    expect(() => {
      finishChime();
      levelChime();
    }).not.toThrow();
  });

  it("schedule their notes on one shared context, resumed when suspended", async () => {
    const tones: number[] = [];
    let made = 0;
    let resumed = 0;
    const param = () => ({ value: 0, setValueAtTime: () => undefined, linearRampToValueAtTime: () => undefined, exponentialRampToValueAtTime: () => undefined });
    class FakeContext {
      state = "suspended";
      currentTime = 0;
      destination = {};
      constructor() {
        made++;
      }
      resume() {
        resumed++;
        return Promise.resolve();
      }
      createOscillator() {
        const frequency = param();
        return { type: "", frequency, connect: (n: unknown) => n, start: () => tones.push(frequency.value), stop: () => undefined };
      }
      createGain() {
        return { gain: param(), connect: (n: unknown) => n };
      }
    }
    vi.stubGlobal("AudioContext", FakeContext);
    const { finishChime, levelChime } = await import("./chimes");
    finishChime();
    levelChime();
    expect(made).toBe(1);
    expect(resumed).toBe(2);
    expect(tones).toEqual([659.25, 987.77, 523.25, 659.25, 783.99, 1046.5]);
  });
});
