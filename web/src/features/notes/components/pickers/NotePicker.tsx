// Finding a note to link: the best matches as you type, arrows to move,
// Enter to pick, Escape to cancel; optionally one more entry that makes one.
import { useMemo, useState } from "react";
import { useEngine } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { notesData } from "../../model/data";
import { NoteRanking, PICKER_LIMIT } from "../../model/ranking";
import type { NoteView } from "../../model/views";
import "../taskNote/taskNote.css";

export interface NotePickerProps {
  placeholder?: string;
  onPick: (note: NoteView) => void;
  onCancel: () => void;
  /** A last entry that does something else, such as making a new note. */
  extra?: { label: string; run: () => void };
}

export function NotePicker({ placeholder = "Find a note to link…", onPick, onCancel, extra }: NotePickerProps) {
  const engine = useEngine();
  const [query, setQuery] = useState("");
  const [index, setIndex] = useState(0);
  const data = notesData(engine);
  // One list per snapshot, so the ranking reuses what it worked out for the last keystroke.
  const pickable = useMemo(() => data.notes.filter((n) => !n.isTemplate), [data.notes]);
  const hits = NoteRanking(pickable, query, () => undefined, PICKER_LIMIT);
  const count = hits.length + (extra ? 1 : 0);
  const at = Math.min(index, count - 1);
  const choose = (i: number) => {
    const hit = hits[i];
    if (hit) onPick(hit.note);
    else if (extra && i === hits.length) extra.run();
  };
  return (
    <div className="task-note__picker">
      <input
        dir="auto"
        autoFocus
        className="task-note__search"
        placeholder={placeholder}
        aria-label={placeholder}
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setIndex(0);
        }}
        onKeyDown={(e) => {
          if (e.key === "Escape") {
            e.preventDefault();
            e.stopPropagation();
            onCancel();
          } else if (count > 0 && (e.key === "ArrowDown" || e.key === "ArrowUp")) {
            e.preventDefault();
            setIndex((at + (e.key === "ArrowDown" ? 1 : count - 1)) % count);
          } else if (e.key === "Enter" && at >= 0) {
            e.preventDefault();
            choose(at);
          }
        }}
      />
      {count === 0 ? (
        <p className="task-note__muted">No matching notes.</p>
      ) : (
        <ul role="listbox" aria-label="Notes" className="task-note__hits">
          {hits.map((hit, i) => (
            <li key={hit.note.id} role="option" dir="auto" aria-selected={i === at} onClick={() => onPick(hit.note)}>
              {data.titles.get(hit.note.id) ?? hit.note.title}
            </li>
          ))}
          {extra && (
            <li role="option" aria-selected={at === hits.length} onClick={extra.run}>
              {extra.label}
            </li>
          )}
        </ul>
      )}
      <Button size="sm" variant="ghost" onClick={onCancel}>
        Cancel
      </Button>
    </div>
  );
}
