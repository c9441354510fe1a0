import { describe, expect, it } from "vitest";
import { contrastRatio, cvdDistance, type ColourVision } from "./colour";
import { computeColors, separateColours } from "./compute";
import { colorsFor } from "./paint";
import { APPEARANCE_DEFAULTS } from "./appearance";
import { ACCENTS, PALETTES, PROJECT_COLOURS, type Mode } from "./palettes";

describe("default colours", () => {
  it("in light mode equal the documented values", () => {
    const c = colorsFor(APPEARANCE_DEFAULTS, false);
    expect({
      accent: c.accent,
      muted: c.muted,
      danger: c.danger,
      success: c.success,
      p1: c.p1,
      p2: c.p2,
      p3: c.p3,
      ink: c.ink,
      bg: c.bg,
      onAccent: c.onAccent,
      accentSoft: c.accentSoft,
    }).toEqual({
      accent: "#806240",
      muted: "#6d675d",
      danger: "#69072e",
      success: "#0b7790",
      p1: "#9b2c3c",
      p2: "#c06a00",
      p3: "#2563d6",
      ink: "#2b2925",
      bg: "#faf9f7",
      onAccent: "#ffffff",
      accentSoft: "#efe6d8",
    });
    expect(c.mode).toBe("light");
    expect(c.hover).toBe("rgb(43 41 37 / 0.055)");
    expect(c.scrim).toBe("rgb(28 25 20 / 0.28)");
    expect(c.shadowCard).toBe("0 1px 2px rgb(43 41 37 / 0.05)");
  });

  it("in dark mode shift accent and success apart from danger", () => {
    const c = colorsFor(APPEARANCE_DEFAULTS, true);
    expect({ accent: c.accent, success: c.success, danger: c.danger, p1: c.p1, p2: c.p2, p3: c.p3 }).toEqual({
      accent: "#d7b589",
      success: "#91dae3",
      danger: "#cc78a9",
      p1: "#cc78a9",
      p2: "#b47a14",
      p3: "#7aa7ff",
    });
    expect(c.onAccent).toBe("#1b1a18");
    expect(c.hover).toBe("rgb(236 232 225 / 0.06)");
    expect(c.scrim).toBe("rgb(0 0 0 / 0.5)");
    expect(c.shadowPopover).toBe(
      "0 0 0 1px rgb(0 0 0 / 0.3), 0 8px 24px -6px rgb(0 0 0 / 0.55), 0 2px 6px -2px rgb(0 0 0 / 0.3)",
    );
  });

  it("keeps the project colours in their fixed order with their light values", () => {
    expect(PROJECT_COLOURS.map((p) => p.key)).toEqual([
      "blue",
      "orange",
      "teal",
      "rose",
      "gold",
      "purple",
      "vermillion",
      "sky",
      "bronze",
      "slate",
    ]);
    const c = colorsFor(APPEARANCE_DEFAULTS, false);
    expect(Object.keys(c.cat)).toEqual(PROJECT_COLOURS.map((p) => p.key));
    expect(c.cat.blue).toBe("#27649f");
    expect(c.series).toHaveLength(8);
  });
});

describe("contrast guarantees for every appearance", () => {
  const modes: Mode[] = ["light", "dark"];
  const visions: ColourVision[] = ["standard", "red-green", "blue-yellow"];
  for (const palette of PALETTES) {
    // Heavy: every accent, colour vision and glare setting runs its full search.
    it(`holds for ${palette.key}`, { timeout: 60_000 }, () => {
      for (const mode of modes)
        for (const cvd of visions)
          for (const accent of ACCENTS)
            for (const glare of [false, true]) {
              const colour = mode === "dark" ? accent.dark : accent.light;
              const soft = mode === "dark" ? accent.darkSoft : accent.lightSoft;
              const c = computeColors(palette.key, mode, cvd, colour, soft, glare);
              const surfaces = [c.bg, c.panel, c.card, c.raised];
              const low = (x: string, on = surfaces) => Math.min(...on.map((s) => contrastRatio(x, s)));
              const strong = palette.high ? 7 : 4.5;
              const where = `${palette.key} ${mode} ${cvd} ${accent.key} glare=${glare}`;
              expect.soft(low(c.ink), where).toBeGreaterThanOrEqual(strong);
              expect.soft(low(c.muted), where).toBeGreaterThanOrEqual(strong);
              expect.soft(low(c.accent), where).toBeGreaterThanOrEqual(strong);
              expect.soft(contrastRatio(c.accent, c.accentSoft), where).toBeGreaterThanOrEqual(strong);
              expect.soft(contrastRatio(c.accent, c.onAccent), where).toBeGreaterThanOrEqual(4.5);
              for (const text of [c.danger, c.success, c.p1, c.p3]) expect.soft(low(text), where).toBeGreaterThanOrEqual(4.5);
              expect.soft(low(c.p2), where).toBeGreaterThanOrEqual(3);
              for (const ui of [...Object.values(c.cat), ...c.series])
                expect.soft(low(ui, [c.bg, c.panel, c.card]), where).toBeGreaterThanOrEqual(3);
            }
    });
  }
});

describe("computeColors", () => {
  it("renders a dark-only palette dark even when light is asked for", () => {
    const c = computeColors("midnight", "light", "red-green", "#806240", "#efe6d8", false);
    expect(c.mode).toBe("dark");
    expect(c.dark).toBe(true);
    expect(c.bg).toBe("#000000");
  });

  it("falls back to calm for an unknown palette", () => {
    expect(computeColors("neon", "light", "red-green", "#806240", "#efe6d8", false).palette).toBe("calm");
  });

  it("never shifts danger, accent and success for standard colour vision", () => {
    for (const accent of ACCENTS) {
      const c = computeColors("calm", "dark", "standard", accent.dark, accent.darkSoft, false);
      // The accent passes every raise already, so it comes out as given.
      expect(c.accent).toBe(accent.dark);
      expect(c.danger).toBe("#e57368");
      expect(c.success).toBe("#6cc38c");
    }
  });

  it("keeps status colours apart under red-green vision where the defaults alone would not", () => {
    const c = colorsFor(APPEARANCE_DEFAULTS, true);
    const before = Math.min(
      cvdDistance("#cc78a9", "#d2ad7c", "red-green"),
      cvdDistance("#cc78a9", "#56c6d4", "red-green"),
    );
    const after = Math.min(cvdDistance(c.danger, c.accent, "red-green"), cvdDistance(c.danger, c.success, "red-green"));
    expect(after).toBeGreaterThan(before);
  });

  it("uses the accent's own soft colour only in calm without reduce glare", () => {
    expect(computeColors("calm", "light", "red-green", "#2f62b8", "#e1eaf8", false).accentSoft).toBe("#e1eaf8");
    expect(computeColors("frost", "light", "red-green", "#2f62b8", "#e1eaf8", false).accentSoft).not.toBe("#e1eaf8");
    expect(computeColors("calm", "light", "red-green", "#2f62b8", "#e1eaf8", true).accentSoft).not.toBe("#e1eaf8");
  });

  it("softens surfaces under reduce glare", () => {
    const plain = computeColors("calm", "light", "red-green", "#806240", "#efe6d8", false);
    const soft = computeColors("calm", "light", "red-green", "#806240", "#efe6d8", true);
    expect(soft.card).not.toBe("#ffffff");
    expect(contrastRatio(soft.ink, soft.bg)).toBeLessThan(contrastRatio(plain.ink, plain.bg));
    // Midnight's black is lifted a little in dark mode; calm dark is not.
    expect(computeColors("midnight", "dark", "red-green", "#d2ad7c", "#3a3127", true).bg).not.toBe("#000000");
  });

  it("returns the same object for the same inputs", () => {
    const a = computeColors("sepia", "dark", "blue-yellow", "#7fcfd4", "#223a3c", false);
    expect(computeColors("sepia", "dark", "blue-yellow", "#7fcfd4", "#223a3c", false)).toBe(a);
  });

  it("uses a stronger hover and scrim in the high-contrast palette", () => {
    const c = computeColors("contrast", "light", "red-green", "#806240", "#efe6d8", false);
    expect(c.high).toBe(true);
    expect(c.hover).toBe("rgb(0 0 0 / 0.1)");
    expect(c.scrim).toBe("rgb(28 25 20 / 0.5)");
  });
});

describe("separateColours", () => {
  const base = {
    ranges: [
      [0, 0.2],
      [0, 0.2],
    ] as [number, number][],
    weights: [1, 1],
    pairs: [[0, 1]] as [number, number][],
    dark: false,
  };

  it("returns the input when it is already far enough apart and acceptable", () => {
    const colours = ["#000000", "#ffffff"];
    expect(separateColours({ ...base, colours, distance: () => 15, accept: () => true })).toBe(colours);
  });

  it("returns the input when no candidate is acceptable", () => {
    const colours = ["#808080", "#808080"];
    expect(separateColours({ ...base, colours, distance: () => 0, accept: () => false })).toBe(colours);
  });

  it("prefers the cheapest of equally separated candidates", () => {
    // Distance saturates at 15 as soon as either colour moves: the cheapest is one step of the lighter weight.
    const out = separateColours({
      ...base,
      weights: [2, 1],
      colours: ["#808080", "#808080"],
      distance: (a, b) => (a === b ? 0 : 15),
      accept: () => true,
    });
    expect(out[0]).toBe("#808080");
    expect(out[1]).not.toBe("#808080");
  });

  it("tries exactly the grid of shifts in 0.05 steps", () => {
    let calls = 0;
    separateColours({
      ...base,
      ranges: [
        [-0.3, 0.5],
        [0, 0.85],
      ],
      colours: ["#808080", "#808080"],
      distance: () => 0,
      accept: () => {
        calls++;
        return true;
      },
    });
    // Every combination of 17 danger-like and 18 accent-like shifts, once each.
    expect(calls).toBe(17 * 18);
  });
});
