// A row of blocks, one per ticket, each as wide as its points over the
// scale; blocks past the capacity are hatched. Many tickets fold into runs
// of equal sizes so the row stays readable.
import { pointsText } from "../../boards";

export interface Block {
  size: string;
  points: number;
}

const MANY = 16;

/** The blocks of a mix of sizes, large first. */
export function mixBlocks(mix: { l: number; m: number; s: number }): Block[] {
  return [
    ...Array.from({ length: mix.l }, () => ({ size: "L", points: 3 })),
    ...Array.from({ length: mix.m }, () => ({ size: "M", points: 2 })),
    ...Array.from({ length: mix.s }, () => ({ size: "S", points: 1 })),
  ];
}

function runs(blocks: readonly Block[]): { label: string; size: string; points: number }[] {
  if (blocks.length <= MANY) return blocks.map((b) => ({ label: b.size, size: b.size, points: b.points }));
  const out: { label: string; size: string; points: number; count: number }[] = [];
  for (const b of blocks) {
    const last = out[out.length - 1];
    if (last && last.size === b.size) {
      last.count++;
      last.points += b.points;
      last.label = `${last.count} × ${b.size}`;
    } else out.push({ label: b.size, size: b.size, points: b.points, count: 1 });
  }
  return out;
}

export function BlockBar({ blocks, scale, capacity, variant, label }: { blocks: readonly Block[]; scale: number; capacity?: number; variant: "fits" | "planned"; label: string }) {
  if (blocks.length === 0) return <p className="block-bar__none">none</p>;
  const total = Math.max(1, scale);
  const shown = runs(blocks);
  const ends = shown.map((_, i) => shown.slice(0, i + 1).reduce((n, b) => n + b.points, 0));
  return (
    <div className={`block-bar block-bar--${variant}`} role="img" aria-label={label}>
      {shown.map((b, i) => {
        const past = capacity !== undefined && ends[i]! > capacity;
        return (
          <span
            key={i}
            className={`block-bar__block${past ? " block-bar__block--past" : ""}`}
            style={{ width: `${(b.points / total) * 100}%` }}
            title={`${b.size} · ${pointsText(b.points)}${past ? " (past what fits)" : ""}`}
          >
            {b.label}
          </span>
        );
      })}
      {capacity !== undefined && capacity < total && <span className="block-bar__marker" style={{ left: `${(capacity / total) * 100}%` }} />}
    </div>
  );
}
