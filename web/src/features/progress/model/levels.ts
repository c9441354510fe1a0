// Levels and ranks from total XP. Each level costs a little more than the one
// before (100 × (n − 1)^1.4 in total), and every five levels make a rank.

export const RANK_NAMES = ["Pebble", "Stone", "Marker", "Tower", "Ridge", "Peak", "Summit"] as const;
export const TOP_RANK = RANK_NAMES.length - 1;

export interface LevelInfo {
  level: number;
  rank: number;
  rankName: string;
  intoLevel: number;
  levelSize: number;
  toNext: number;
}

/** Halves up, the one rounding the game uses. */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}

/** The total XP that reaches level n. */
export function xpForLevel(n: number): number {
  return n <= 1 ? 0 : roundHalfUp(100 * Math.pow(n - 1, 1.4));
}

export function rankOfLevel(level: number): number {
  return Math.min(TOP_RANK, Math.floor((Math.max(1, level) - 1) / 5));
}

export function firstLevelOfRank(rank: number): number {
  return 5 * rank + 1;
}

/** The rank's name; "Summit" past the table. */
export function rankName(rank: number): string {
  return RANK_NAMES[Math.max(0, Math.min(TOP_RANK, Math.floor(rank)))] ?? "Summit";
}

export function levelOf(xp: number): LevelInfo {
  let level = Math.max(1, Math.floor(Math.pow(Math.max(0, xp) / 100, 1 / 1.4)) + 1);
  while (level > 1 && xpForLevel(level) > xp) level--;
  while (xpForLevel(level + 1) <= xp) level++;
  const base = xpForLevel(level);
  const levelSize = xpForLevel(level + 1) - base;
  const intoLevel = xp - base;
  const rank = rankOfLevel(level);
  return { level, rank, rankName: rankName(rank), intoLevel, levelSize, toNext: levelSize - intoLevel };
}
