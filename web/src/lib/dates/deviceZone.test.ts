import { afterEach, describe, expect, it, vi } from "vitest";
import { deviceZone } from "./calendar";

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

/** Makes the runtime report `zone` from now on; returns how many formatters were built. */
function runtimeZone(zone: () => string | undefined): { built: number } {
  const counter = { built: 0 };
  const Real = Intl.DateTimeFormat;
  vi.spyOn(Intl, "DateTimeFormat").mockImplementation(((...args: ConstructorParameters<typeof Real>) => {
    counter.built++;
    const real = new Real(...args);
    return { ...real, resolvedOptions: () => ({ ...real.resolvedOptions(), timeZone: zone() }) } as Intl.DateTimeFormat;
  }) as typeof Intl.DateTimeFormat);
  return counter;
}

let cases = 0;

describe("deviceZone", () => {
  it("asks the runtime at most once a second, and follows a changed zone after that", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-03-01T10:00:00Z"));
    let zone: string | undefined = "Europe/Oslo";
    const runtime = runtimeZone(() => zone);
    // Past the second of any earlier ask in this file.
    vi.setSystemTime(Date.now() + 5000);
    expect(deviceZone()).toBe("Europe/Oslo");
    zone = "America/Lima";
    vi.setSystemTime(Date.now() + 999);
    expect(deviceZone()).toBe("Europe/Oslo");
    expect(runtime.built).toBe(1);
    vi.setSystemTime(Date.now() + 1);
    expect(deviceZone()).toBe("America/Lima");
    expect(runtime.built).toBe(2);
    // A clock set back asks again rather than trusting an answer from the future.
    zone = "Asia/Tokyo";
    vi.setSystemTime(Date.now() - 60_000);
    expect(deviceZone()).toBe("Asia/Tokyo");
  });

  it.each<[string, string | undefined, string | null]>([
    ["a named zone", "Africa/Accra", "Africa/Accra"],
    ["no zone", undefined, null],
    ["an empty zone", "", null],
  ])("reads %s", (_name, reported, expected) => {
    vi.useFakeTimers();
    // Each case a minute after the last, past the kept answer.
    vi.setSystemTime(new Date("2030-01-01T00:00:00Z").getTime() + 60_000 * ++cases);
    runtimeZone(() => reported);
    expect(deviceZone()).toBe(expected);
  });
});
