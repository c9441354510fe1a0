// "What fits in": points and sizes that fit a number of hours at the pace
// the user's finished tickets show.
import { useState } from "react";
import { NumberInput } from "../../../ui/Input";
import { ChartCard } from "../../../ui/charts";
import { EFFORT_LABELS } from "../../tasks";
import { fitsIn, mixText, startingHours } from "../model/fits";
import type { SizeTimes } from "../model/sizes";
import { BlockBar, mixBlocks } from "./BlockBar";

export function FitsCard({ sizes, perDay }: { sizes: SizeTimes; perDay: number }) {
  const [hours, setHours] = useState(() => startingHours(perDay));
  const fits = fitsIn(hours, sizes);
  const mix = mixText(fits.mix);
  return (
    <ChartCard
      title="What fits in"
      value={`~${fits.points} ${fits.points === 1 ? "point" : "points"}`}
      subtitle={`in ${hours} h · ${mix}`}
      actions={
        <NumberInput
          aria-label="Hours"
          size="sm"
          min={0.5}
          max={200}
          step={0.5}
          value={hours}
          onChange={(e) => {
            const v = Number(e.currentTarget.value);
            if (Number.isFinite(v) && v >= 0.5 && v <= 200) setHours(Math.round(v * 2) / 2);
          }}
        />
      }
      height={120}
    >
      <ul className="metrics-list">
        {fits.only.map((o) => (
          <li key={o.size}>
            <span>
              Only {EFFORT_LABELS[o.size]}: {o.count}
            </span>
            <span>~{o.each} each</span>
          </li>
        ))}
      </ul>
      <p className="metrics-rows__heading">Or a mix: {mix}</p>
      <BlockBar blocks={mixBlocks(fits.mix)} scale={fits.points} variant="fits" label={`A mix that fits: ${mix}`} />
    </ChartCard>
  );
}
