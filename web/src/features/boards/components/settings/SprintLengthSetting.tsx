// The sprint length: whole weeks from one to four, or Custom days. A stored
// length that isn't a whole-week choice shows as Custom.
import { useState } from "react";
import { Segmented } from "../../../../ui/Segmented";
import { NumberSetting } from "../../../settings";

const WEEK_CHOICES = [7, 14, 21, 28] as const;

export interface SprintLengthSettingProps {
  value: number;
  onChange: (days: number) => void;
}

export function SprintLengthSetting({ value, onChange }: SprintLengthSettingProps) {
  // Custom stays open on a whole-week value while the user types over it.
  const [customPicked, setCustomPicked] = useState(false);
  const custom = customPicked || !(WEEK_CHOICES as readonly number[]).includes(value);
  return (
    <span className="settings-inline">
      <Segmented<number | "custom">
        label="Sprint length"
        value={custom ? "custom" : value}
        onChange={(choice) => {
          if (choice === "custom") {
            setCustomPicked(true);
            return;
          }
          setCustomPicked(false);
          if (choice !== value) onChange(choice);
        }}
        options={[...WEEK_CHOICES.map((days) => ({ value: days, label: `${days / 7} wk` })), { value: "custom" as const, label: "Custom" }]}
      />
      {custom && <NumberSetting value={value} onChange={onChange} label="Sprint length in days" min={1} max={365} unit="days" />}
    </span>
  );
}
