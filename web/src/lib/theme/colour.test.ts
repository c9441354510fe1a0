import { describe, expect, it } from "vitest";
import {
  bestInk,
  colourDistance,
  contrastRatio,
  cvdDistance,
  desaturate,
  ensureContrast,
  ensureContrastAll,
  fromOklab,
  luminance,
  mixColors,
  parseColour,
  simulate,
  toHex,
  toOklab,
} from "./colour";

describe("parsing and writing colours", () => {
  it.each([
    ["#abc", "#aabbcc"],
    ["  #ABCDEF ", "#abcdef"],
    ["#000", "#000000"],
  ])("reads %j as %s", (text, hex) => {
    expect(toHex(parseColour(text)!)).toBe(hex);
  });

  it.each(["", "abc", "#abcd", "#12345g", "#1234567", "rgb(0,0,0)", null, 12])("rejects %j", (text) => {
    expect(parseColour(text)).toBeNull();
  });

  it("clamps channels and rounds halves up", () => {
    expect(toHex([1.2, -0.1, 0.5])).toBe("#ff0080");
  });
});

describe("contrast", () => {
  it.each([
    ["#000000", "#ffffff", 21],
    ["#ffffff", "#000000", 21],
    ["#806240", "#806240", 1],
    ["#767676", "#ffffff", 4.54],
    ["#777777", "#ffffff", 4.48],
  ])("%s on %s is %d", (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 2);
  });

  it("treats an invalid colour as black", () => {
    expect(luminance("nope")).toBe(0);
    expect(contrastRatio("nope", "#ffffff")).toBeCloseTo(21, 5);
  });
});

describe("mixing", () => {
  it.each([
    ["#ffffff", "#000000", 0.5, "#808080"],
    ["#ff0000", "#0000ff", 0.25, "#4000bf"],
    ["#123456", "#abcdef", 1, "#123456"],
    ["#123456", "#abcdef", 0, "#abcdef"],
  ])("mix(%s, %s, %d) is %s", (a, b, t, out) => {
    expect(mixColors(a, b, t)).toBe(out);
  });

  it("returns the first colour unchanged when either input is invalid", () => {
    expect(mixColors("oops", "#ffffff", 0.5)).toBe("oops");
    expect(mixColors("#123456", "oops", 0.5)).toBe("#123456");
  });
});

describe("OKLab", () => {
  it("puts white at L 1 without hue and black at 0", () => {
    const [L, a, b] = toOklab("#ffffff");
    expect(L).toBeCloseTo(1, 6);
    expect(Math.abs(a) + Math.abs(b)).toBeLessThan(1e-6);
    expect(toOklab("#000000")[0]).toBeCloseTo(0, 9);
    expect(toOklab("not a colour")).toEqual(toOklab("#000000"));
  });

  it.each(["#806240", "#2f62b8", "#faf9f7", "#1b1a18", "#cc6a12", "#00ff00"])("round-trips %s", (c) => {
    expect(fromOklab(toOklab(c))).toBe(c);
  });

  it("measures distance × 100", () => {
    expect(colourDistance("#000000", "#ffffff")).toBeCloseTo(100, 4);
    expect(colourDistance("#806240", "#806240")).toBe(0);
  });

  it("desaturates toward grey and leaves t ≤ 0 and invalid input alone", () => {
    const [, a, b] = toOklab(desaturate("#ff0000", 1));
    expect(Math.hypot(a, b)).toBeLessThan(0.005);
    expect(desaturate("#ff0000", 0)).toBe("#ff0000");
    expect(desaturate("#ff0000", -1)).toBe("#ff0000");
    expect(desaturate("bad", 0.5)).toBe("bad");
  });
});

describe("best ink", () => {
  it.each([
    ["#ffffff", "#1b1a18"],
    ["#f0a050", "#1b1a18"],
    ["#1b1a18", "#ffffff"],
    ["#69072e", "#ffffff"],
  ])("on %s is %s", (c, ink) => {
    expect(bestInk(c)).toBe(ink);
  });

  it("is nothing for an invalid colour", () => {
    expect(bestInk("x")).toBeNull();
  });
});

describe("ensureContrast", () => {
  it.each([
    // Already meets the target: untouched.
    ["#806240", "#ffffff", 4.5, "#806240"],
    // White on white, target 3: a grey mixed toward black (t = 0.45).
    ["#ffffff", "#ffffff", 3, "#8c8c8c"],
    // Black on black: toward white.
    ["#000000", "#000000", 3, "#666666"],
    // Impossible target: the base itself.
    ["#ffffff", "#ffffff", 22, "#000000"],
    // Invalid input: returned as given.
    ["bad", "#ffffff", 3, "bad"],
    ["#ffffff", "bad", 3, "#ffffff"],
  ])("raises %s on %s to %d as %s", (c, bg, target, out) => {
    expect(ensureContrast(c, bg, target)).toBe(out);
  });

  it("defaults to a target of 3", () => {
    expect(contrastRatio(ensureContrast("#eeeeee", "#ffffff"), "#ffffff")).toBeGreaterThanOrEqual(3);
  });

  it("meets the lowest contrast over every background in 2 % steps", () => {
    const out = ensureContrastAll("#ffffff", ["#ffffff", "#f3f1ed"], 4.5);
    expect(out).toBe("#6b6b6b");
    expect(Math.min(contrastRatio(out, "#ffffff"), contrastRatio(out, "#f3f1ed"))).toBeGreaterThanOrEqual(4.5);
    expect(ensureContrastAll("#2b2925", ["#ffffff", "#faf9f7"], 4.5)).toBe("#2b2925");
    expect(ensureContrastAll("#999999", [], 4.5)).toBe("#999999");
  });

  it("picks the base from the mean luminance of the backgrounds", () => {
    // Dark backgrounds: the colour is lifted toward white; light ones push it down.
    const out = ensureContrastAll("#333333", ["#000000", "#1b1a18", "#2a2a2a"], 3);
    expect(luminance(out)).toBeGreaterThan(luminance("#333333"));
    const down = ensureContrastAll("#cccccc", ["#ffffff", "#f3f1ed", "#333333"], 1.5);
    expect(luminance(down)).toBeLessThan(luminance("#cccccc"));
  });
});

describe("colour-vision simulation", () => {
  it.each([
    ["#ff0000", "deutan", "#a39000"],
    ["#ff0000", "protan", "#6d5f00"],
    ["#ff0000", "tritan", "#ff000f"],
    ["#ffffff", "deutan", "#ffffff"],
  ] as const)("%s under %s looks like %s", (c, type, out) => {
    expect(simulate(c, type)).toBe(out);
  });

  it("brings red and green close for red-green vision only", () => {
    const standard = cvdDistance("#d1453b", "#2f9e5b", "standard");
    const redGreen = cvdDistance("#d1453b", "#2f9e5b", "red-green");
    expect(standard).toBeGreaterThan(25);
    expect(redGreen).toBeLessThan(6);
    expect(cvdDistance("#d1453b", "#2f9e5b", "blue-yellow")).toBeGreaterThan(15);
  });
});
