import { describe, expect, it } from "vitest";
import { emphasisOf, regionAround } from "./emphasis";

/**
 * Nested folders as the folders view packs them: "Work" holds "Work/Plans",
 * and "Home" sits beside them; one note lies outside every folder.
 */
const regions = [
  { folderId: "work", x: 0, y: 0, r: 100, depth: 0, label: "Work", slot: 0 },
  { folderId: "plans", x: 40, y: 0, r: 40, depth: 1, label: "Plans", slot: 0 },
  { folderId: "home", x: 300, y: 0, r: 50, depth: 0, label: "Home", slot: 1 },
];
const notes: [string, number, number][] = [
  ["in Plans", 40, 10],
  ["also in Plans", 60, -10],
  ["in Work, outside Plans", -60, 0],
  ["in Home", 300, 20],
  ["outside every folder", 0, 400],
  ["hidden in Plans", 30, 0],
];
const scene = {
  count: notes.length,
  x: Float32Array.from(notes, (n) => n[1]),
  y: Float32Array.from(notes, (n) => n[2]),
  visible: Uint8Array.from(notes, (n) => (n[0].startsWith("hidden") ? 0 : 1)),
  regions,
};
// "In Home" links to "in Plans".
const links: Record<number, number[]> = { 0: [3], 3: [0] };
const neighbours = (i: number): number[] => links[i] ?? [];
const names = (set: Set<number>): string[] => [...set].sort((a, b) => a - b).map((i) => notes[i]![0]);

describe("emphasis", () => {
  it.each<[string, number | null, string[]]>([
    ["a note in a subfolder keeps that subfolder, not the folder around it", 0, ["in Plans", "also in Plans", "in Home"]],
    ["a note beside a subfolder keeps its whole folder, subfolder included", 2, ["in Plans", "also in Plans", "in Work, outside Plans"]],
    ["a linked note keeps its own folder and its neighbour", 3, ["in Plans", "in Home"]],
    ["a note outside every folder keeps only itself and its neighbours", 4, ["outside every folder"]],
    ["nothing hovered keeps nothing", null, []],
  ])("%s", (_, node, kept) => {
    expect(names(emphasisOf(scene, node, neighbours))).toEqual(kept);
  });

  it("finds the smallest region around a point, none outside them", () => {
    expect(regionAround(scene, 0)).toBe(1);
    expect(regionAround(scene, 2)).toBe(0);
    expect(regionAround(scene, 4)).toBeNull();
  });

  it("keeps only the node and its neighbours outside the folders view", () => {
    expect(names(emphasisOf({ ...scene, regions: [] }, 2, neighbours))).toEqual(["in Work, outside Plans"]);
  });
});
