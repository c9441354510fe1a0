// Colour arithmetic for the theme: parsing, WCAG contrast, mixing, OKLab
// distances and colour-vision simulation. Everything is pure; the costly
// conversions are memoised because the theme computes hundreds of them.

/** Gamma-encoded sRGB channels, each 0–1. */
export type Rgb = readonly [number, number, number];

const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;

/** Channels of "#rgb" or "#rrggbb" (trimmed, any case), or null. */
export function parseColour(text: unknown): Rgb | null {
  if (typeof text !== "string") return null;
  const m = HEX.exec(text.trim());
  if (!m) return null;
  let hex = m[1]!;
  if (hex.length === 3) hex = hex[0]! + hex[0]! + hex[1]! + hex[1]! + hex[2]! + hex[2]!;
  const n = parseInt(hex, 16);
  return [((n >> 16) & 255) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
}

export function isColour(text: unknown): text is string {
  return parseColour(text) !== null;
}

function byte(c: number): number {
  const clamped = c < 0 ? 0 : c > 1 ? 1 : c;
  // Math.round rounds halves up for the non-negative values we have here.
  return Math.round(clamped * 255);
}

/** "#rrggbb" in lower case. */
export function toHex(rgb: Rgb): string {
  return "#" + rgb.map((c) => byte(c).toString(16).padStart(2, "0")).join("");
}

/** The 0–255 channels, for "rgb(R G B / a)" texts. */
export function toBytes(colour: string): [number, number, number] {
  const rgb = parseColour(colour) ?? [0, 0, 0];
  return [byte(rgb[0]), byte(rgb[1]), byte(rgb[2])];
}

export function rgba(colour: string, alpha: number): string {
  const [r, g, b] = toBytes(colour);
  return `rgb(${r} ${g} ${b} / ${alpha})`;
}

function linear(c: number): number {
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function gamma(c: number): number {
  const v = c <= 0.0031308 ? c * 12.92 : 1.055 * c ** (1 / 2.4) - 0.055;
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

/** WCAG relative luminance; 0 for an invalid colour. */
export function luminance(colour: string): number {
  const rgb = parseColour(colour);
  if (!rgb) return 0;
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

function ratio(l1: number, l2: number): number {
  return l1 >= l2 ? (l1 + 0.05) / (l2 + 0.05) : (l2 + 0.05) / (l1 + 0.05);
}

/** WCAG 2 contrast ratio, 1–21. */
export function contrastRatio(a: string, b: string): number {
  return ratio(luminance(a), luminance(b));
}

/** a × t + b × (1 − t) per gamma-encoded channel; an invalid input returns a. */
export function mixColors(a: string, b: string, t: number): string {
  const x = parseColour(a);
  const y = parseColour(b);
  if (!x || !y) return a;
  return toHex([x[0] * t + y[0] * (1 - t), x[1] * t + y[1] * (1 - t), x[2] * t + y[2] * (1 - t)]);
}

/** A map that forgets everything once it grows past its limit. */
class BoundedMemo<V> {
  private map = new Map<string, V>();
  constructor(private readonly limit: number) {}
  get(key: string, make: () => V): V {
    const hit = this.map.get(key);
    if (hit !== undefined) return hit;
    const value = make();
    if (this.map.size >= this.limit) this.map.clear();
    this.map.set(key, value);
    return value;
  }
}

export type Oklab = readonly [number, number, number];

const oklabMemo = new BoundedMemo<Oklab>(4096);

function linearToOklab(r: number, g: number, b: number): Oklab {
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return [
    0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s,
    1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s,
    0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s,
  ];
}

/** OKLab of a colour; an invalid colour converts as black. */
export function toOklab(colour: string): Oklab {
  return oklabMemo.get(colour, () => {
    const rgb = parseColour(colour) ?? [0, 0, 0];
    return linearToOklab(linear(rgb[0]), linear(rgb[1]), linear(rgb[2]));
  });
}

export function fromOklab(lab: Oklab): string {
  const [L, a, b] = lab;
  const l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (L - 0.0894841775 * a - 1.291485548 * b) ** 3;
  return toHex([
    gamma(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
    gamma(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
    gamma(-0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s),
  ]);
}

/** Scales OKLab a and b by (1 − t); t ≤ 0 or an invalid colour is left alone. */
export function desaturate(colour: string, t: number): string {
  if (t <= 0 || !isColour(colour)) return colour;
  const [L, a, b] = toOklab(colour);
  return fromOklab([L, a * (1 - t), b * (1 - t)]);
}

/** Euclidean OKLab distance × 100. */
export function colourDistance(a: string, b: string): number {
  const x = toOklab(a);
  const y = toOklab(b);
  return Math.hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]) * 100;
}

/** The darker ink when it contrasts at least as well as white; null when invalid. */
export function bestInk(colour: string): string | null {
  if (!isColour(colour)) return null;
  return contrastRatio("#1b1a18", colour) >= contrastRatio("#ffffff", colour) ? "#1b1a18" : "#ffffff";
}

/**
 * Moves a colour toward black or white, in 5 % steps, until it reaches the
 * contrast target against the background; the pure base when nothing does.
 */
export function ensureContrast(colour: string, background: string, target = 3): string {
  if (!isColour(colour) || !isColour(background)) return colour;
  if (contrastRatio(colour, background) >= target) return colour;
  const base = luminance(background) > 0.18 ? "#000000" : "#ffffff";
  for (let i = 1; i <= 19; i++) {
    const candidate = mixColors(base, colour, i / 20);
    if (contrastRatio(candidate, background) >= target) return candidate;
  }
  return base;
}

function lowestContrast(colour: string, backgrounds: readonly string[]): number {
  const l = luminance(colour);
  let low = Infinity;
  for (const bg of backgrounds) low = Math.min(low, ratio(l, luminance(bg)));
  return low;
}

/** `ensureContrast` against the weakest of several backgrounds, in 2 % steps. */
export function ensureContrastAll(colour: string, backgrounds: readonly string[], target = 3): string {
  const valid = backgrounds.filter(isColour);
  if (!isColour(colour) || valid.length === 0) return colour;
  if (lowestContrast(colour, valid) >= target) return colour;
  const mean = valid.reduce((sum, bg) => sum + luminance(bg), 0) / valid.length;
  const base = mean > 0.18 ? "#000000" : "#ffffff";
  for (let i = 1; i <= 49; i++) {
    const candidate = mixColors(base, colour, i / 50);
    if (lowestContrast(candidate, valid) >= target) return candidate;
  }
  return base;
}

export type Deficiency = "protan" | "deutan" | "tritan";

type Matrix = readonly [Rgb, Rgb, Rgb];

const SIMULATIONS: Record<Deficiency, Matrix> = {
  protan: [
    [0.152286, 1.052583, -0.204868],
    [0.114503, 0.786281, 0.099216],
    [-0.003882, -0.048116, 1.051998],
  ],
  deutan: [
    [0.367322, 0.860646, -0.227968],
    [0.280085, 0.672501, 0.047413],
    [-0.01182, 0.04294, 0.968881],
  ],
  tritan: [
    [1.255528, -0.076749, -0.178779],
    [-0.078411, 0.930809, 0.147602],
    [0.004733, 0.691367, 0.3039],
  ],
};

const simulationMemo: Record<Deficiency, BoundedMemo<string>> = {
  protan: new BoundedMemo(4096),
  deutan: new BoundedMemo(4096),
  tritan: new BoundedMemo(4096),
};

/** How a colour looks under a colour-vision deficiency. */
export function simulate(colour: string, type: Deficiency): string {
  return simulationMemo[type].get(colour, () => {
    const rgb = parseColour(colour) ?? [0, 0, 0];
    const lin = rgb.map(linear);
    const out = SIMULATIONS[type].map((row) => {
      const v = row[0] * lin[0]! + row[1] * lin[1]! + row[2] * lin[2]!;
      return gamma(v < 0 ? 0 : v > 1 ? 1 : v);
    });
    return toHex(out as unknown as Rgb);
  });
}

export type ColourVision = "standard" | "red-green" | "blue-yellow";

/** Distance as a person with the given colour vision would see it. */
export function cvdDistance(a: string, b: string, mode: ColourVision): number {
  if (mode === "standard") return colourDistance(a, b);
  if (mode === "blue-yellow") return colourDistance(simulate(a, "tritan"), simulate(b, "tritan"));
  return Math.min(
    colourDistance(simulate(a, "deutan"), simulate(b, "deutan")),
    colourDistance(simulate(a, "protan"), simulate(b, "protan")),
  );
}
