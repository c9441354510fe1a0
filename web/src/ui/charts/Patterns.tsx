// Fill patterns that tell series apart without colour: painted in the card
// colour at 60 % over the series colour.
import type { PatternName, SeriesStyle } from "./series";

function shape(name: PatternName) {
  const ink = { stroke: "var(--color-card)", strokeOpacity: 0.6 };
  switch (name) {
    case "hatch":
      return <path d="M-1,1 l2,-2 M0,5 l5,-5 M4,6 l2,-2" strokeWidth="1.8" {...ink} />;
    case "back-hatch":
      return <path d="M-1,4 l2,2 M0,0 l5,5 M4,-1 l2,2" strokeWidth="1.8" {...ink} />;
    case "dots":
      return <circle cx="2.5" cy="2.5" r="1.2" fill="var(--color-card)" fillOpacity="0.6" />;
    case "cross":
      return <path d="M0,3 h6 M3,0 v6" strokeWidth="1.5" {...ink} />;
    default:
      return null;
  }
}

export function patternId(base: string, index: number): string {
  return `${base}-p${index}`;
}

export function Patterns({ base, styles }: { base: string; styles: readonly SeriesStyle[] }) {
  const used = styles.map((s, i) => ({ s, i })).filter(({ s }) => s.pattern !== "none");
  if (used.length === 0) return null;
  return (
    <defs>
      {used.map(({ s, i }) => {
        const size = s.pattern === "cross" ? 6 : 5;
        return (
          <pattern key={i} id={patternId(base, i)} width={size} height={size} patternUnits="userSpaceOnUse">
            <rect width={size} height={size} fill={s.color} />
            {shape(s.pattern)}
          </pattern>
        );
      })}
    </defs>
  );
}
