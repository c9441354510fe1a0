// The stone stack of a level, drawn from its layout: placed stones muted,
// the current level's stone in the accent with a sparkle, ghosts dashed.
import { stoneStack } from "../model/stoneStack";
import "./StoneStack.css";

export interface StoneStackProps {
  level: number;
  size?: number;
  animate?: boolean;
  label?: string;
}

export function StoneStack({ level, size = 112, animate = false, label }: StoneStackProps) {
  const layout = stoneStack(level);
  const top = layout.stones.find((s) => s.state === "top");
  return (
    <svg
      className={animate ? "stone-stack stone-stack--animate" : "stone-stack"}
      viewBox={`0 0 ${layout.width} ${layout.height}`}
      width={size}
      height={(size * layout.height) / layout.width}
      role="img"
      aria-label={label ?? `Stone stack: level ${level}`}
    >
      <line x1={8} x2={layout.width - 8} y1={layout.ground} y2={layout.ground} className="stone-stack__ground" />
      {layout.stones.map((s, i) => (
        <g key={i} className={`stone-stack__stone stone-stack__stone--${s.state}`} data-state={s.state}>
          <rect x={s.x} y={s.y} width={s.width} height={s.height} rx={s.radius} />
          {s.state === "placed" && <ellipse cx={s.x + s.width * 0.35} cy={s.y + s.height * 0.3} rx={s.width * 0.18} ry={s.height * 0.14} className="stone-stack__shine" />}
        </g>
      ))}
      {top && (
        <path
          className="stone-stack__sparkle"
          d={sparkle(top.x + top.width * 0.78, top.y + top.height * 0.3, Math.max(3, top.height * 0.28))}
        />
      )}
    </svg>
  );
}

function sparkle(cx: number, cy: number, r: number): string {
  const q = r * 0.28;
  return `M${cx} ${cy - r}L${cx + q} ${cy - q}L${cx + r} ${cy}L${cx + q} ${cy + q}L${cx} ${cy + r}L${cx - q} ${cy + q}L${cx - r} ${cy}L${cx - q} ${cy - q}Z`;
}
