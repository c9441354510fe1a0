// The product mark (a low sun over a hill, on a tile) and the wordmark. Colours come
// from --logo-base, --logo-mid and --logo-sun, which follow light and dark.
import type { CSSProperties } from "react";
import { MARK_HILL, MARK_RADIUS, MARK_SIZE, MARK_SUN, WORDMARK } from "./logoShape";

function MarkLayers() {
  return (
    <>
      <rect width={MARK_SIZE} height={MARK_SIZE} rx={MARK_RADIUS} fill="var(--logo-base)" />
      <circle cx={MARK_SUN.cx} cy={MARK_SUN.cy} r={MARK_SUN.r} fill="var(--logo-sun)" />
      <path d={MARK_HILL} fill="var(--logo-mid)" />
    </>
  );
}

export function LogoMark({ size = 24, className, style }: { size?: number; className?: string; style?: CSSProperties }) {
  return (
    <svg width={size} height={size} viewBox={`0 0 ${MARK_SIZE} ${MARK_SIZE}`} aria-hidden="true" focusable="false" className={className} style={style}>
      <MarkLayers />
    </svg>
  );
}

const RATIO = WORDMARK.width / WORDMARK.height;

export function Wordmark({ height = 24, className, style }: { height?: number; className?: string; style?: CSSProperties }) {
  return (
    <svg
      role="img"
      aria-label="Hollyvane"
      width={Math.round(height * RATIO * 10) / 10}
      height={height}
      viewBox={`0 0 ${WORDMARK.width} ${WORDMARK.height}`}
      className={className}
      style={style}
    >
      <MarkLayers />
      <text
        x={WORDMARK.textX}
        y={WORDMARK.textY}
        fill="currentColor"
        fontFamily="var(--font-sans)"
        fontSize={WORDMARK.fontSize}
        fontWeight={WORDMARK.fontWeight}
        letterSpacing={WORDMARK.letterSpacing}
        textLength={WORDMARK.textLength}
        lengthAdjust="spacingAndGlyphs"
      >
        Hollyvane
      </text>
    </svg>
  );
}
