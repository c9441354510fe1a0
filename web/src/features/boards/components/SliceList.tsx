// "Slice by": a side list (a row of chips on small screens) that narrows the
// view to one priority, sprint or project; choosing it again clears it.
import type { SliceEntry } from "../model/board";
import type { BoardSlice } from "../model/prefs";
import "./SliceList.css";

const FIELD: Record<Exclude<BoardSlice, "none">, string> = { priority: "priority", sprint: "sprint", project: "project" };

export interface SliceListProps {
  slice: BoardSlice;
  entries: readonly SliceEntry[];
  total: number;
  pick: string | null;
  onPick: (key: string | null) => void;
}

export function SliceList({ slice, entries, total, pick, onPick }: SliceListProps) {
  if (slice === "none") return null;
  const title = `Slice by ${FIELD[slice]}`;
  return (
    <nav className="board-slices" aria-label={title}>
      <h3 className="board-slices__title">{title}</h3>
      <ul>
        <li>
          <button type="button" className="board-slices__entry" aria-pressed={pick === null} onClick={() => onPick(null)}>
            <span>All</span>
            <span className="board-slices__count">{total}</span>
          </button>
        </li>
        {entries.map((e) => (
          <li key={e.key}>
            <button type="button" className="board-slices__entry" aria-pressed={pick === e.key} onClick={() => onPick(e.key)}>
              <span>{e.title}</span>
              <span className="board-slices__count">{e.count}</span>
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}
