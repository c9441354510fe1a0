// The product mark (a low sun over a hill, on a tile) and the wordmark. Colours come
// from --logo-base, --logo-mid and --logo-sun, which follow light and dark.
import type { CSSProperties } from "react";

function MarkLayers() {
  return (
    <>
      <rect width="29" height="29" rx="7" fill="var(--logo-base)" />
      <circle cx="18" cy="12.5" r="5" fill="var(--logo-sun)" />
      <path
        d="M0 20.5c4.6-3.9 9.6-4.6 14.6-2.3 4.4 2 9 2 14.4-.6V22a7 7 0 0 1-7 7H7a7 7 0 0 1-7-7z"
        fill="var(--logo-mid)"
      />
    </>
  );
}

export function LogoMark({ size = 24, className, style }: { size?: number; className?: string; style?: CSSProperties }) {
  return (
    <svg width={size} height={size} viewBox="0 0 29 29" aria-hidden="true" focusable="false" className={className} style={style}>
      <MarkLayers />
    </svg>
  );
}

const RATIO = 141.4 / 28.5;

export function Wordmark({ height = 24, className, style }: { height?: number; className?: string; style?: CSSProperties }) {
  return (
    <svg
      role="img"
      aria-label="Hollyvane"
      width={Math.round(height * RATIO * 10) / 10}
      height={height}
      viewBox="0 0 141.4 28.5"
      className={className}
      style={style}
    >
      <MarkLayers />
      <text
        x="36"
        y="21"
        fill="currentColor"
        fontFamily="var(--font-sans)"
        fontSize="19"
        fontWeight="600"
        letterSpacing="-0.2"
        textLength="104"
        lengthAdjust="spacingAndGlyphs"
      >
        Hollyvane
      </text>
    </svg>
  );
}
