// Project colours as users store and see them, and the colour helpers that
// charts and chips share.
import {
  bestInk,
  colourDistance,
  contrastRatio,
  cvdDistance,
  ensureContrast,
  isColour,
  mixColors,
  type ColourVision,
} from "./colour";
import { ownLookup } from "../ownLookup";
import type { ThemeColors } from "./compute";
import { OLDER_PROJECT_COLOURS, PROJECT_COLOURS, paletteOf, type ProjectColour } from "./palettes";

const BRONZE = PROJECT_COLOURS.find((c) => c.key === "bronze")!;

/** The project colour a stored text stands for; anything unreadable is Bronze. */
export function projectColourOf(stored: unknown): ProjectColour {
  if (typeof stored !== "string") return BRONZE;
  const text = stored.trim().toLowerCase();
  const older = ownLookup(OLDER_PROJECT_COLOURS, text);
  if (older) return PROJECT_COLOURS.find((c) => c.key === older)!;
  if (!isColour(text)) return BRONZE;
  let best = PROJECT_COLOURS[0]!;
  let bestDistance = Infinity;
  for (const c of PROJECT_COLOURS) {
    const d = Math.min(colourDistance(text, c.light), colourDistance(text, c.dark));
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

/** The colour a new project gets: the first unused one, else by count. */
export function nextProjectColour(liveProjectColours: readonly unknown[]): ProjectColour {
  const used = new Set(liveProjectColours.map((c) => projectColourOf(c).key));
  return (
    PROJECT_COLOURS.find((c) => !used.has(c.key)) ?? PROJECT_COLOURS[liveProjectColours.length % PROJECT_COLOURS.length]!
  );
}

function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? "";
  if (names.length === 2) return `${names[0]} and ${names[1]}`;
  return `${names[0]}, ${names[1]} and ${names.length - 2} more`;
}

const VISION_WORDS: Record<ColourVision, string> = {
  standard: "standard",
  "red-green": "red-green",
  "blue-yellow": "blue-yellow",
};

/**
 * Warns when a colour is shared with, or hard to tell from, other projects'
 * colours under the user's colour vision. Null when nothing is close.
 */
export function similarityNote(
  colour: ProjectColour,
  others: readonly { name: string; colour: unknown }[],
  cvd: ColourVision,
): string | null {
  const resolved = others.map((o) => ({ name: o.name, colour: projectColourOf(o.colour) }));
  const same = resolved.filter((o) => o.colour.key === colour.key).map((o) => o.name);
  if (same.length) return `Same colour as ${joinNames(same)}`;
  if (cvd === "standard") return null;
  const close = resolved
    .filter(
      (o) =>
        cvdDistance(o.colour.light, colour.light, cvd) < 6 || cvdDistance(o.colour.dark, colour.dark, cvd) < 6,
    )
    .map((o) => o.name);
  return close.length ? `Looks close to ${joinNames(close)} for ${VISION_WORDS[cvd]} colour vision` : null;
}

export interface SeriesStyle {
  colour: string;
  onColour: string;
  edge: string;
  /** Hard to tell from an earlier series under the colour vision: draw a pattern. */
  patterned: boolean;
}

export function seriesStyles(
  items: readonly { id: string; colour: unknown }[],
  cvd: ColourVision,
  paint: ThemeColors,
): Map<string, SeriesStyle> {
  const out = new Map<string, SeriesStyle>();
  const seen: string[] = [];
  for (const item of items) {
    const colour = isColour(item.colour) ? item.colour : paint.cat.blue;
    out.set(item.id, {
      colour,
      onColour: bestInk(colour) ?? "#ffffff",
      edge: ensureContrast(colour, paint.panel, 3),
      patterned: seen.some((earlier) => cvdDistance(earlier, colour, cvd) < 6),
    });
    seen.push(colour);
  }
  return out;
}

/** A chip's background tinted by a colour, and text that reads on it. */
export function tintFor(colour: string, paint: ThemeColors, amount = 0.22): { background: string; text: string } {
  const background = mixColors(colour, paint.card, amount);
  const otherMode = paletteOf(paint.palette).modes[paint.dark ? "light" : "dark"];
  const candidates = [paint.ink, otherMode?.ink ?? paint.ink, "#ffffff", "#000000"];
  const readable = candidates.find((c) => contrastRatio(c, background) >= 4.5);
  if (readable) return { background, text: readable };
  const best = candidates.reduce((a, b) => (contrastRatio(b, background) > contrastRatio(a, background) ? b : a));
  return { background, text: best };
}
