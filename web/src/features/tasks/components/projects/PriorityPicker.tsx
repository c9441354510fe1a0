// A project's default priority: the settings' default, or P1 to P4.
import { Segmented } from "../../../../ui/Segmented";

export function PriorityPicker({ value, onChange, settingsDefault }: { value: number | null; onChange: (p: number | null) => void; settingsDefault: number }) {
  return (
    <Segmented<string>
      label="Default priority"
      size="sm"
      value={value === null ? "default" : String(value)}
      onChange={(v) => onChange(v === "default" ? null : Number(v))}
      options={[
        { value: "default", label: `Default (P${settingsDefault})`, title: "Settings → Tasks → Default priority" },
        { value: "1", label: "P1", title: "Priority 1 (urgent)" },
        { value: "2", label: "P2", title: "Priority 2 (high)" },
        { value: "3", label: "P3", title: "Priority 3 (medium)" },
        { value: "4", label: "P4", title: "No priority" },
      ]}
    />
  );
}
