import { describe, expect, it } from "vitest";
import { dimmedAlpha, edgeLook, folderAlpha, solidDashAlpha, type EdgeTone } from "./edgeLook";
import { otherColour, toneOf } from "./paint";
import { contrastRatio, mixColors } from "../../../lib/theme/colour";
import type { EdgeStyle } from "./scene";

const LIGHT: EdgeTone = { dark: false, high: false };
const DARK: EdgeTone = { dark: true, high: false };
const HIGH: EdgeTone = { dark: false, high: true };
const HIGH_DARK: EdgeTone = { dark: true, high: true };

describe("edge looks", () => {
  // style, colour, [light, dark, high contrast] alphas, width, dash
  it.each<[EdgeStyle, string, [number, number, number], number, number[] | null]>([
    ["link", "muted", [0.28, 0.35, 0.5], 1, null],
    ["cycle", "muted", [0.28, 0.35, 0.5], 1, null],
    ["long", "muted", [0.28, 0.35, 0.5], 1, null],
    ["tree", "muted", [0.6, 0.6, 0.8], 1.25, null],
    ["cross", "faint", [0.9, 0.9, 1], 1, [4, 4]],
    ["back", "faint", [0.9, 0.9, 1], 1, [4, 4]],
    ["embed", "faint", [0.9, 0.9, 0.9], 1, [2, 3]],
    ["task", "faint", [0.9, 0.9, 0.9], 1, [2, 3]],
    ["project", "faint", [0.9, 0.9, 0.9], 1, [2, 3]],
    ["folders", "muted", [0.3, 0.4, 0.6], 1, null],
  ])("%s: %s, alphas %j, width %d", (style, colour, [light, dark, high], width, dash) => {
    expect(edgeLook(style, false, LIGHT)).toEqual({ colour, alpha: light, width, dash });
    expect(edgeLook(style, false, DARK)).toEqual({ colour, alpha: dark, width, dash });
    expect(edgeLook(style, false, HIGH)).toEqual({ colour, alpha: high, width: width * 1.5, dash });
    // High contrast wins over dark.
    expect(edgeLook(style, false, HIGH_DARK)).toEqual({ colour, alpha: high, width: width * 1.5, dash });
  });

  it("draws emphasised edges in ink at 90 %, widened with the rest in high contrast, keeping their dash", () => {
    expect(edgeLook("link", true, DARK)).toEqual({ colour: "ink", alpha: 0.9, width: 1.5, dash: null });
    expect(edgeLook("cross", true, HIGH)).toEqual({ colour: "ink", alpha: 0.9, width: 2.25, dash: [4, 4] });
    expect(edgeLook("tree", true, HIGH).width).toBeGreaterThan(edgeLook("tree", false, HIGH).width);
  });

  it("dims by tone, links folders by tone, and fades dashed edges drawn solid with their number", () => {
    expect([dimmedAlpha(LIGHT), dimmedAlpha(DARK), dimmedAlpha(HIGH_DARK)]).toEqual([0.15, 0.22, 0.22]);
    expect([folderAlpha(LIGHT), folderAlpha(DARK), folderAlpha(HIGH)]).toEqual([0.3, 0.4, 0.6]);
    expect([solidDashAlpha(100), solidDashAlpha(300), solidDashAlpha(500), solidDashAlpha(5000)]).toEqual([0.55, 0.5, 0.3, 0.2]);
  });

  it("reads the tone from the root's mode and palette", () => {
    const root = (attrs: Record<string, string>) => ({ getAttribute: (name: string) => attrs[name] ?? null }) as unknown as Element;
    expect(toneOf(root({ "data-mode": "dark", "data-palette": "contrast" }))).toEqual(HIGH_DARK);
    expect(toneOf(root({ "data-mode": "light", "data-palette": "calm" }))).toEqual(LIGHT);
    expect(toneOf(root({ "data-mode": "dark", "data-palette": "midnight" }))).toEqual(DARK);
    expect(toneOf(root({ "data-theme": "light", "data-palette": "contrast" }))).toEqual(HIGH);
  });
});

describe("the colour of ungrouped notes", () => {
  const steps = (bg: string, muted: string) => Array.from({ length: 8 }, (_, s) => mixColors(bg, muted, 0.2 + 0.05 * s));

  it("keeps a contrast of 2 with the background and the card, and moves away from a group it looks like", () => {
    const [bg, card, muted] = ["#ffffff", "#f6f6f6", "#5f6368"];
    const candidates = steps(bg, muted);
    const plain = otherColour(bg, card, muted, ["#1d6fd8"]);
    expect(candidates).toContain(plain);
    expect(Math.min(contrastRatio(plain, bg), contrastRatio(plain, card))).toBeGreaterThanOrEqual(2);
    // A group coloured like the first step pushes the choice to a later, lighter one.
    const away = otherColour(bg, card, muted, [candidates[0]!]);
    expect(candidates.indexOf(away)).toBeGreaterThan(0);
    expect(Math.min(contrastRatio(away, bg), contrastRatio(away, card))).toBeGreaterThanOrEqual(2);
    // Even the first step too faint: the first step.
    expect(otherColour("#ffffff", "#ffffff", "#f0f0f0", [])).toBe(mixColors("#ffffff", "#f0f0f0", 0.2));
  });
});
