import { describe, expect, it } from "vitest";
import { stoneStack } from "./stoneStack";

describe("stone stack", () => {
  it("shows one placed stone, the top and three ghosts at level 7", () => {
    expect(stoneStack(7).stones.map((s) => s.state)).toEqual(["placed", "top", "ghost", "ghost", "ghost"]);
  });

  it("shows three stones, the third on top, and no ghosts at level 33 (Summit)", () => {
    expect(stoneStack(33).stones.map((s) => s.state)).toEqual(["placed", "placed", "top"]);
  });

  it("stops growing at seven stones in Summit, and starts each rank with one", () => {
    expect(stoneStack(50).stones).toHaveLength(7);
    expect(stoneStack(1).stones.map((s) => s.state)).toEqual(["top", "ghost", "ghost", "ghost", "ghost"]);
    expect(stoneStack(5).stones.map((s) => s.state)).toEqual(["placed", "placed", "placed", "placed", "top"]);
  });

  it("shrinks each stone by 0.84, stacks them with a 2-unit overlap on a ground 6 above the bottom", () => {
    const { stones, height, ground } = stoneStack(3);
    expect(stones[0]!.width).toBe(84);
    expect(stones[1]!.width).toBeCloseTo(84 * 0.84);
    expect(stones[0]!.height).toBeCloseTo(84 * 0.36);
    expect(stones[4]!.height).toBe(Math.max(9, 84 * 0.84 ** 4 * 0.36));
    expect(ground).toBe(height - 6);
    expect(stones[0]!.y + stones[0]!.height).toBeCloseTo(ground);
    expect(stones[1]!.y + stones[1]!.height).toBeCloseTo(stones[0]!.y + 2);
    expect(stones[4]!.y).toBeCloseTo(6);
  });
});
