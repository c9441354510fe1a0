// The product mark's drawing, on a 29-unit square: a low sun over a hill, on a
// rounded tile. The page's logo and the brand image files are drawn from it.

export const MARK_SIZE = 29;
export const MARK_RADIUS = 7;
export const MARK_SUN = { cx: 18, cy: 12.5, r: 5 } as const;
/** The hill's skyline, from the left edge to the right. */
export const MARK_SKYLINE = "M0 20.5c4.6-3.9 9.6-4.6 14.6-2.3 4.4 2 9 2 14.4-.6";
export const MARK_HILL = `${MARK_SKYLINE}V22a7 7 0 0 1-7 7H7a7 7 0 0 1-7-7z`;

/** The wordmark's box: the mark, then the name set to a fixed length. */
export const WORDMARK = { width: 141.4, height: 28.5, textX: 36, textY: 21, fontSize: 19, fontWeight: 600, letterSpacing: -0.2, textLength: 104 } as const;
