import { describe, expect, it } from "vitest";
import { Holds } from "./holds";

describe("holds", () => {
  it("frees once the last hold is released, counting each release once", () => {
    let freed = 0;
    const holds = new Holds(() => freed++);
    const a = holds.take();
    const b = holds.take();
    a();
    a();
    expect([holds.held, freed]).toEqual([true, 0]);
    b();
    expect([holds.held, freed]).toEqual([false, 1]);
    b();
    expect(freed).toBe(1);
  });
});
