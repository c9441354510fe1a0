// Colours of the graph, read from the theme's custom properties.
import { contrastRatio, cvdDistance, ensureContrastAll, mixColors } from "../../../lib/theme/colour";
import { paletteOf } from "../../../lib/theme/palettes";
import type { EdgeTone } from "./edgeLook";

export interface GraphPaint {
  bg: string;
  card: string;
  ink: string;
  muted: string;
  faint: string;
  accent: string;
  groups: string[];
  other: string;
  projects: string[];
  attachment: string;
  font: string;
  tone: EdgeTone;
}

const CATS = ["blue", "orange", "teal", "bronze", "sky"];
const PROJECTS = ["blue", "orange", "teal", "rose", "gold", "purple", "vermillion", "sky", "bronze", "slate"];

export function readPaint(el: Element): GraphPaint {
  const css = getComputedStyle(el);
  const v = (name: string, d: string): string => css.getPropertyValue(name).trim() || d;
  const bg = v("--color-bg", "#ffffff");
  const card = v("--color-card", "#ffffff");
  const muted = v("--color-muted", "#6b7280");
  const faint = v("--color-faint", "#9ca3af");
  const cats = CATS.map((c) => v(`--color-cat-${c}`, "#27649f"));
  return {
    bg,
    card,
    ink: v("--color-ink", "#111111"),
    muted,
    faint,
    accent: v("--color-accent", "#27649f"),
    groups: [...cats, ...cats.map((c) => safeMix(c, card, 0.3))],
    other: otherColour(bg, card, muted, [...cats, ...cats.map((c) => safeMix(c, card, 0.3))]),
    projects: PROJECTS.map((c) => v(`--color-cat-${c}`, "#505a64")),
    attachment: safeContrast(faint, [bg, card]),
    font: css.fontFamily || "sans-serif",
    tone: toneOf(el.ownerDocument.documentElement),
  };
}

/** Dark and high contrast as the root element says; before it does, as the system prefers. */
export function toneOf(root: Element): EdgeTone {
  const mode = root.getAttribute("data-mode");
  const systemDark = typeof matchMedia === "function" && matchMedia("(prefers-color-scheme: dark)").matches;
  const dark = mode !== null ? mode === "dark" : root.getAttribute("data-theme") !== "light" && systemDark;
  const palette = root.getAttribute("data-palette");
  return { dark, high: palette !== null && paletteOf(palette).high === true };
}

function safeMix(a: string, b: string, t: number): string {
  try {
    return mixColors(a, b, t);
  } catch {
    return a;
  }
}

function safeContrast(c: string, bgs: string[]): string {
  try {
    return ensureContrastAll(c, bgs, 3);
  } catch {
    return c;
  }
}

/**
 * The colour of notes outside the ten groups: background mixed into the
 * muted colour from 20 % to 55 % in 5 % steps, stopping before it would
 * contrast under 2 with the background or the card, keeping the step that
 * best parts it from the group colours (a gain over 0.25 in the smallest
 * distance, under normal and red-green colour vision).
 */
export function otherColour(bg: string, card: string, muted: string, groups: readonly string[]): string {
  let best: string | null = null;
  let bestScore = -Infinity;
  for (let step = 0; step <= 7; step++) {
    const c = safeMix(bg, muted, 0.2 + 0.05 * step);
    if (contrastRatio(c, bg) < 2 || contrastRatio(c, card) < 2) break;
    let score = Infinity;
    for (const g of groups) score = Math.min(score, cvdDistance(c, g, "standard"), cvdDistance(c, g, "red-green"));
    if (best === null || score > bestScore + 0.25) {
      best = c;
      bestScore = score;
    }
  }
  return best ?? safeMix(bg, muted, 0.2);
}
