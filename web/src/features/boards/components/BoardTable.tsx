// The table layout: one row per card with its status as a select; the
// sortable headers go ascending, then reversed, then back to board order.
import type { RecordEngine } from "../../../core/data/engine";
import { openTask, settleAction, changeTask, type Column } from "../../tasks";
import type { BoardModel, Card } from "../model/board";
import { moveToColumn } from "../model/columnEdits";
import type { BoardSort, ViewPrefs } from "../model/prefs";

const HEADERS: readonly { label: string; sort: BoardSort | null }[] = [
  { label: "Title", sort: "title" },
  { label: "Status", sort: "status" },
  { label: "Priority", sort: "priority" },
  { label: "Size", sort: "effort" },
  { label: "Due", sort: "due" },
  { label: "Sprint", sort: "sprint" },
];

/** Another header sorts by it ascending; the current one reverses; a reversed one returns to board order. */
export function nextTableSort(prefs: Pick<ViewPrefs, "sort" | "reverse">, sort: BoardSort): Pick<ViewPrefs, "sort" | "reverse"> {
  if (prefs.sort !== sort) return { sort, reverse: false };
  if (!prefs.reverse) return { sort, reverse: true };
  return { sort: "board", reverse: false };
}

export function BoardTable({ engine, model, prefs, onPrefs }: { engine: RecordEngine; model: BoardModel; prefs: ViewPrefs; onPrefs: (prefs: ViewPrefs) => void }) {
  const ordered: Card[] = model.rows;
  return (
    <table className="board-table">
      <thead>
        <tr>
          {HEADERS.map((h) => (
            <th key={h.label} aria-sort={prefs.sort === h.sort ? (prefs.reverse ? "descending" : "ascending") : "none"}>
              <button type="button" onClick={() => h.sort && onPrefs({ ...prefs, ...nextTableSort(prefs, h.sort) })}>
                {h.label}
              </button>
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {ordered.map(({ task, boardId, column: shownIn }) => {
          const columns = model.columnsByBoard.get(boardId) ?? [];
          return (
            <tr key={task.id} onClick={(e) => !(e.target as Element).closest("select, button") && openTask(task.id)}>
              <td>{task.title.trim() || "Untitled"}</td>
              <td>
                <select
                  aria-label="Status"
                  value={shownIn?.id ?? ""}
                  onChange={(e) => {
                    const column = columns.find((c: Column) => c.id === e.target.value);
                    if (column) settleAction(changeTask(engine, task, (view) => moveToColumn(view, task, column)), "move the ticket");
                  }}
                >
                  {columns.map((c) => (
                    <option key={c.id} value={c.id}>
                      {c.name}
                    </option>
                  ))}
                </select>
              </td>
              <td>{task.priority <= 3 ? `P${task.priority}` : "None"}</td>
              <td>{task.effort ?? "–"}</td>
              <td>{task.due ?? ""}</td>
              <td>{task.sprintId ? "" : "Backlog"}</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
