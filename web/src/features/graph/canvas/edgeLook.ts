// How each kind of edge is stroked: colour, strength, width and dash. Dark
// backgrounds need stronger faint lines to read, and high contrast both
// strengthens and widens them.
import type { EdgeStyle } from "./scene";

/** The colour set's traits that change how edges are drawn. */
export interface EdgeTone {
  dark: boolean;
  high: boolean;
}

export interface EdgeLook {
  colour: "ink" | "muted" | "faint";
  alpha: number;
  width: number;
  /** The dash pattern, or null for a solid line. */
  dash: readonly number[] | null;
}

const CROSS_DASH = [4, 4] as const;
const RELATION_DASH = [2, 3] as const;

/** Widths grow by half in high contrast. */
export const edgeWidthScale = (tone: EdgeTone): number => (tone.high ? 1.5 : 1);

/** An edge's look; `hot` when both its ends are emphasised. */
export function edgeLook(style: EdgeStyle, hot: boolean, tone: EdgeTone): EdgeLook {
  const scale = edgeWidthScale(tone);
  const dash = style === "cross" || style === "back" ? CROSS_DASH : style === "embed" || style === "task" || style === "project" ? RELATION_DASH : null;
  // An emphasised edge widens with the rest, so it never reads thinner than a plain one.
  if (hot) return { colour: "ink", alpha: 0.9, width: 1.5 * scale, dash };
  switch (style) {
    case "tree":
      return { colour: "muted", alpha: tone.high ? 0.8 : 0.6, width: 1.25 * scale, dash };
    case "cross":
    case "back":
      return { colour: "faint", alpha: tone.high ? 1 : 0.9, width: scale, dash };
    case "embed":
    case "task":
    case "project":
      return { colour: "faint", alpha: 0.9, width: scale, dash };
    case "folders":
      return { colour: "muted", alpha: folderAlpha(tone), width: scale, dash };
    default:
      return { colour: "muted", alpha: tone.high ? 0.5 : tone.dark ? 0.35 : 0.28, width: scale, dash };
  }
}

/** The strength of links between folders, and of the bowed links between their regions. */
export const folderAlpha = (tone: EdgeTone): number => (tone.high ? 0.6 : tone.dark ? 0.4 : 0.3);

/** The alpha of what hovering or focus leaves out: a little stronger on dark backgrounds. */
export const dimmedAlpha = (tone: EdgeTone): number => (tone.dark ? 0.22 : 0.15);

/** The alpha of dashed edges drawn solid (a large batch, or moving): fainter the more there are. */
export const solidDashAlpha = (edges: number): number => Math.min(0.55, Math.max(0.2, 150 / edges));
