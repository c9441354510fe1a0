// A select that, when `deferred`, writes only on Enter, Space or blur, so
// arrowing through its options raises no question per step.
import { useState, type ReactNode } from "react";
import { Select } from "../../../../ui";

export interface CommitSelectProps {
  label: string;
  value: string;
  deferred: boolean;
  onCommit: (value: string) => void;
  children: ReactNode;
}

export function CommitSelect({ label, value, deferred, onCommit, children }: CommitSelectProps) {
  const [pending, setPending] = useState<string | null>(null);
  const commit = (): void => {
    if (pending !== null && pending !== value) onCommit(pending);
    setPending(null);
  };
  return (
    <Select
      size="sm"
      aria-label={label}
      value={pending ?? value}
      onChange={(e) => {
        if (deferred) setPending(e.target.value);
        else if (e.target.value !== value) onCommit(e.target.value);
      }}
      onKeyDown={(e) => {
        if (deferred && (e.key === "Enter" || e.key === " ")) commit();
      }}
      onBlur={commit}
    >
      {children}
    </Select>
  );
}
