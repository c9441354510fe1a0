// The date range of the traffic and search tabs: presets of days, or two dates.
import { DateInput, Segmented } from "../../../ui";
import { presetRange, type Preset, type Range } from "../model/traffic";

export function RangeSelector({ presets, range, onChange, now }: { presets: Exclude<Preset, "custom">[]; range: Range; onChange: (r: Range) => void; now: number }) {
  const options = [...presets.map((p) => ({ value: p as Preset, label: `${p} days` })), { value: "custom" as Preset, label: "Custom" }];
  return (
    <div className="admin-range">
      <Segmented
        label="Date range"
        size="sm"
        value={range.preset}
        options={options}
        onChange={(p) => onChange(p === "custom" ? { ...range, preset: "custom" } : presetRange(p, now))}
      />
      {range.preset === "custom" && (
        <span className="admin-range__dates">
          <label className="admin-range__field">
            <span>From</span>
            {/* An emptied field is ignored: only valid dates are committed. */}
            <DateInput value={range.from} max={range.to} onCommit={(from: string) => onChange({ ...range, from })} />
          </label>
          <label className="admin-range__field">
            <span>To</span>
            <DateInput value={range.to} min={range.from} onCommit={(to: string) => onChange({ ...range, to })} />
          </label>
        </span>
      )}
    </div>
  );
}
