// A segmented choice that, when `deferred`, takes arrow keys as browsing and
// writes only on Enter, Space, a click or leaving it, like CommitSelect.
import { useRef, useState } from "react";
import { Segmented, type SegmentedOption } from "../../../../ui";

const ARROWS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"]);

export interface CommitSegmentedProps {
  label: string;
  value: string;
  options: readonly SegmentedOption<string>[];
  deferred: boolean;
  onCommit: (value: string) => void;
}

export function CommitSegmented({ label, value, options, deferred, onCommit }: CommitSegmentedProps) {
  const [pending, setPending] = useState<string | null>(null);
  const arrowing = useRef(false);
  const commit = (next: string | null): void => {
    setPending(null);
    if (next !== null && next !== value) onCommit(next);
  };
  return (
    <div
      className="commit-segmented"
      onKeyDownCapture={(e) => {
        arrowing.current = deferred && ARROWS.has(e.key);
      }}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) commit(pending);
      }}
    >
      <Segmented<string>
        label={label}
        size="sm"
        value={pending ?? value}
        options={options}
        onChange={(next) => {
          if (arrowing.current) {
            arrowing.current = false;
            setPending(next);
          } else commit(next);
        }}
      />
    </div>
  );
}
