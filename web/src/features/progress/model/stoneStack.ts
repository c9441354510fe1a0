// The stone stack picture of a level: one stone per level reached in the
// current rank, the top one the current level, dashed ghosts for the levels
// still to come in the rank. At the last rank only the stones placed show.
import { firstLevelOfRank, rankOfLevel, TOP_RANK } from "./levels";

export type StoneState = "placed" | "top" | "ghost";

export interface Stone {
  x: number;
  y: number;
  width: number;
  height: number;
  radius: number;
  state: StoneState;
}

export interface StoneStackLayout {
  width: number;
  height: number;
  ground: number;
  stones: Stone[];
}

const NUDGE = [0, -0.03, 0.025, -0.02, 0.03, -0.025, 0.015, -0.01];
const WIDTH = 120;

export function stoneStack(level: number): StoneStackLayout {
  const rank = rankOfLevel(level);
  const placed = Math.max(1, level - firstLevelOfRank(rank) + 1);
  const total = rank === TOP_RANK ? Math.min(placed, 7) : 5;
  const shown = Math.min(placed, total);
  const sizes = Array.from({ length: total }, (_, i) => {
    const width = 84 * Math.pow(0.84, i);
    const height = Math.max(9, width * 0.36);
    return { width, height };
  });
  const stonesHeight = sizes.reduce((s, z) => s + z.height, 0) - 2 * Math.max(0, total - 1);
  const height = stonesHeight + 12;
  const ground = height - 6;
  const stones: Stone[] = [];
  let bottom = ground;
  sizes.forEach(({ width, height: h }, i) => {
    const x = (WIDTH - width) / 2 + NUDGE[i % 8]! * width;
    const y = bottom - h;
    const state: StoneState = i < shown - 1 ? "placed" : i === shown - 1 ? "top" : "ghost";
    stones.push({ x, y, width, height: h, radius: 0.48 * h, state });
    bottom = y + 2;
  });
  return { width: WIDTH, height, ground, stones };
}
