// Turns a palette, an accent and a colour-vision mode into the full set of
// interface colours, each raised until it meets its contrast target on every
// surface it can stand on, with status colours kept apart for the chosen
// colour vision.
import {
  contrastRatio,
  cvdDistance,
  desaturate,
  ensureContrastAll,
  luminance,
  mixColors,
  rgba,
  type ColourVision,
} from "./colour";
import {
  PROJECT_COLOURS,
  SEMANTICS,
  SERIES,
  paletteModes,
  paletteOf,
  type Mode,
  type PaletteKey,
  type ProjectColourKey,
  type Surfaces,
} from "./palettes";

export interface ThemeColors extends Surfaces {
  palette: PaletteKey;
  mode: Mode;
  dark: boolean;
  high: boolean;
  hover: string;
  accent: string;
  accentSoft: string;
  onAccent: string;
  danger: string;
  success: string;
  p1: string;
  p2: string;
  p3: string;
  scrim: string;
  cat: Record<ProjectColourKey, string>;
  series: string[];
  shadowCard: string;
  shadowPopover: string;
  shadowDialog: string;
}

/** The mode a palette can show: the wanted one, else its first. */
export function resolvePaletteMode(palette: unknown, wanted: Mode): Mode {
  const modes = paletteModes(paletteOf(palette));
  return modes.includes(wanted) ? wanted : modes[0]!;
}

function glareSurfaces(set: Surfaces, dark: boolean): Surfaces {
  const tint = dark ? "#e8e4dc" : "#3a3631";
  const amount = dark ? (luminance(set.bg) < 0.015 ? 0.035 : 0) : 0.05;
  const soften = (c: string) => desaturate(mixColors(tint, c, amount), 0.3);
  return {
    bg: soften(set.bg),
    panel: soften(set.panel),
    card: soften(set.card),
    raised: soften(set.raised),
    line: soften(set.line),
    lineStrong: soften(set.lineStrong),
    ink: desaturate(mixColors(set.bg, set.ink, dark ? 0.14 : 0.12), 0.3),
    muted: desaturate(set.muted, 0.3),
    faint: desaturate(set.faint, 0.3),
  };
}

export interface SeparationInput {
  colours: string[];
  ranges: [number, number][];
  weights: number[];
  pairs: [number, number][];
  dark: boolean;
  distance: (a: string, b: string) => number;
  accept: (colours: string[]) => boolean;
}

const MAX_SEPARATION = 15;

function separationOf(colours: string[], input: SeparationInput): number {
  let low = MAX_SEPARATION;
  for (const [i, j] of input.pairs) low = Math.min(low, input.distance(colours[i]!, colours[j]!));
  return low;
}

function shift(colour: string, s: number, dark: boolean): string {
  if (s === 0) return colour;
  const toward = dark ? "#ffffff" : "#000000";
  const away = dark ? "#000000" : "#ffffff";
  return s > 0 ? mixColors(toward, colour, s) : mixColors(away, colour, -s);
}

/**
 * Exhaustive search over small shifts toward or away from the page's far
 * end, for the set whose closest pair is furthest apart (capped at 15), the
 * cheapest such set winning ties.
 */
export function separateColours(input: SeparationInput): string[] {
  const { colours, ranges, weights, dark, accept } = input;
  if (separationOf(colours, input) >= MAX_SEPARATION && accept(colours)) return colours;
  const steps = ranges.map(([lo, hi]) => {
    const out: number[] = [];
    for (let k = Math.round(lo * 20); k <= Math.round(hi * 20); k++) out.push(k / 20);
    return out;
  });
  let best: string[] | null = null;
  let bestSep = -Infinity;
  let bestCost = Infinity;
  const chosen = new Array<number>(colours.length).fill(0);
  const visit = (index: number): void => {
    if (index === colours.length) {
      const candidate = colours.map((c, i) => shift(c, chosen[i]!, dark));
      if (!accept(candidate)) return;
      const sep = separationOf(candidate, input);
      const cost = chosen.reduce((sum, s, i) => sum + Math.abs(s) * weights[i]!, 0);
      if (sep > bestSep + 1e-9 || (Math.abs(sep - bestSep) <= 1e-9 && cost < bestCost)) {
        best = candidate;
        bestSep = sep;
        bestCost = cost;
      }
      return;
    }
    for (const s of steps[index]!) {
      chosen[index] = s;
      visit(index + 1);
    }
  };
  visit(0);
  return best ?? colours;
}

function minContrast(colour: string, surfaces: readonly string[]): number {
  return Math.min(...surfaces.map((bg) => contrastRatio(colour, bg)));
}

function shadow(layers: [string, number][], colour: string): string {
  return layers.map(([geometry, alpha]) => `${geometry} ${rgba(colour, alpha)}`).join(", ");
}

const cache = new Map<string, ThemeColors>();

/** Every interface colour for one appearance; memoised. */
export function computeColors(
  palette: string,
  mode: Mode,
  cvd: ColourVision,
  accentColour: string,
  accentSoftColour: string,
  reduceGlare: boolean,
): ThemeColors {
  const key = JSON.stringify([palette, mode, cvd, accentColour, accentSoftColour, reduceGlare]);
  const hit = cache.get(key);
  if (hit) return hit;
  const result = compute(palette, mode, cvd, accentColour, accentSoftColour, reduceGlare);
  if (cache.size >= 64) cache.clear();
  cache.set(key, result);
  return result;
}

function compute(
  paletteKey: string,
  wantedMode: Mode,
  cvd: ColourVision,
  accentColour: string,
  accentSoftColour: string,
  glare: boolean,
): ThemeColors {
  const palette = paletteOf(paletteKey);
  const mode = resolvePaletteMode(palette.key, wantedMode);
  const dark = mode === "dark";
  const high = palette.high === true;
  const strongTarget = high ? 7 : 4.5;
  const textTarget = 4.5;
  const uiTarget = 3;

  const set = palette.modes[mode]!;
  const surf = glare ? glareSurfaces(set, dark) : { ...set };
  const surfaces = [surf.bg, surf.panel, surf.card, surf.raised];
  const raise = (colour: string, target: number, desat?: number) =>
    ensureContrastAll(glare && desat !== undefined ? desaturate(colour, desat) : colour, surfaces, target);

  const onAccent = dark ? surf.bg : "#ffffff";
  let accent = ensureContrastAll(glare ? desaturate(accentColour, 0.25) : accentColour, [onAccent], 4.5);
  accent = ensureContrastAll(accent, surfaces, strongTarget);
  const accentSoft =
    palette.key === "calm" && !glare ? accentSoftColour : mixColors(accent, dark ? surf.card : surf.panel, 0.12);
  accent = ensureContrastAll(accent, [accentSoft], strongTarget);

  const ink = ensureContrastAll(ensureContrastAll(surf.ink, surfaces, strongTarget), [accentSoft], strongTarget);
  const muted = ensureContrastAll(ensureContrastAll(surf.muted, surfaces, strongTarget), [accentSoft], strongTarget);

  const base = SEMANTICS[cvd === "standard" || cvd === "blue-yellow" ? cvd : "red-green"][mode];
  const distance =
    cvd === "standard" ? () => MAX_SEPARATION : (a: string, b: string) => cvdDistance(a, b, cvd);

  const [danger, separatedAccent, success] = separateColours({
    colours: [raise(base.danger, textTarget, 0.25), accent, raise(base.success, textTarget, 0.25)],
    ranges: [
      [-0.3, 0.5],
      [0, 0.85],
      [0, 0.6],
    ],
    weights: [1.5, 1, 1],
    pairs: [
      [0, 1],
      [0, 2],
    ],
    dark,
    distance,
    accept: (c) => minContrast(c[0]!, surfaces) >= textTarget,
  }) as [string, string, string];
  accent = separatedAccent;

  const redGreenDark = dark && cvd !== "standard" && cvd !== "blue-yellow";
  const [p1, p2] = separateColours({
    colours: [raise(base.p1, textTarget, 0.25), raise(base.p2, uiTarget, 0.25)],
    ranges: [
      [0, 0.3],
      [0, 0.3],
    ],
    weights: [1, 1],
    pairs: [[0, 1]],
    dark,
    distance,
    accept: (c) => !redGreenDark || contrastRatio(c[0]!, surf.bg) >= contrastRatio(c[1]!, surf.bg),
  }) as [string, string];
  const p3 = raise(base.p3, textTarget, 0.25);

  const interfaceSurfaces = [surf.bg, surf.panel, surf.card];
  const raiseUi = (c: string) => ensureContrastAll(glare ? desaturate(c, 0.12) : c, interfaceSurfaces, uiTarget);
  const cat = {} as Record<ProjectColourKey, string>;
  for (const pc of PROJECT_COLOURS) cat[pc.key] = raiseUi(dark ? pc.dark : pc.light);
  const series = SERIES[mode].map(raiseUi);

  const hover = rgba(ink, high ? 0.1 : dark ? 0.06 : 0.055);
  const scrim = dark ? `rgb(0 0 0 / ${high ? 0.7 : 0.5})` : `rgb(28 25 20 / ${high ? 0.5 : 0.28})`;
  const shade = dark ? "#000000" : ink;
  const shadowCard = shadow([["0 1px 2px", dark ? 0.25 : 0.05]], shade);
  const shadowPopover = shadow(
    [
      ["0 0 0 1px", dark ? 0.3 : 0.04],
      ["0 8px 24px -6px", dark ? 0.55 : 0.18],
      ["0 2px 6px -2px", dark ? 0.3 : 0.08],
    ],
    shade,
  );
  const shadowDialog = shadow(
    [
      ["0 0 0 1px", dark ? 0.3 : 0.04],
      ["0 24px 64px -16px", dark ? 0.7 : 0.32],
      ["0 4px 12px -4px", dark ? 0.35 : 0.1],
    ],
    shade,
  );

  return {
    palette: palette.key,
    mode,
    dark,
    high,
    ...surf,
    ink,
    muted,
    hover,
    accent,
    accentSoft,
    onAccent,
    danger,
    success,
    p1,
    p2,
    p3,
    scrim,
    cat,
    series,
    shadowCard,
    shadowPopover,
    shadowDialog,
  };
}
