// The title field of a new event on the grid: Enter or leaving it creates
// the event, Escape drops it.
import { useEffect, useRef } from "react";
import "./DraftInput.css";

export function DraftInput({ onDone, onCancel }: { onDone: (title: string) => void; onCancel: () => void }) {
  const input = useRef<HTMLInputElement>(null);
  const settled = useRef(false);
  useEffect(() => {
    input.current?.focus({ preventScroll: true });
  }, []);
  const finish = (): void => {
    if (settled.current) return;
    settled.current = true;
    onDone(input.current?.value.trim() ?? "");
  };
  return (
    <input
      dir="auto"
      ref={input}
      className="cal-draft__input"
      placeholder="New event"
      aria-label="New event"
      onPointerDown={(e) => e.stopPropagation()}
      onBlur={finish}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          finish();
        } else if (e.key === "Escape") {
          e.preventDefault();
          e.stopPropagation();
          settled.current = true;
          onCancel();
        }
      }}
    />
  );
}
