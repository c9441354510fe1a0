// The table layout: one row per card, grouped like the lanes, with editable
// cells. The sortable headers go ascending, then reversed, then back to
// board order.
import { Fragment } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { nowTime } from "../../../lib/dates/time";
import { Button } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import {
  DueCell,
  EFFORTS,
  EFFORT_LABELS,
  SchedulePopover,
  changeTask,
  getRoutine,
  moveToColumn,
  openTask,
  rescheduleTask,
  setPriorityAction,
  setSizeAction,
  settleAction,
  toggleDone,
  type Column,
  type Effort,
} from "../../tasks";
import { ALL, type BoardModel, type Card } from "../model/board";
import { LaneToggle } from "./LaneTitle";
import { dropCard } from "../model/drops";
import type { BoardSort, CardField, ViewPrefs } from "../model/prefs";
import { repeatCell } from "../model/repeatText";
import type { BoardSprint } from "../model/filters";
import { setTaskSprint } from "../model/sprints/operations";

/** The sprint cell's choices: the board's open sprints plus the task's own, by start. */
export function sprintChoices(sprints: readonly BoardSprint[], own: string | null): BoardSprint[] {
  return sprints.filter((s) => !s.closed || s.id === own);
}

type TableColumn = "title" | "status" | "priority" | "size" | "due" | "sprint" | "project" | "repeat" | "subtasks" | "note";

const HEADERS: readonly { key: TableColumn; label: string; sort: BoardSort | null; field: CardField | null }[] = [
  { key: "title", label: "Title", sort: "title", field: null },
  { key: "status", label: "Status", sort: "status", field: null },
  { key: "priority", label: "Priority", sort: "priority", field: "priority" },
  { key: "size", label: "Size", sort: "effort", field: "effort" },
  { key: "due", label: "Due", sort: "due", field: "due" },
  { key: "sprint", label: "Sprint", sort: "sprint", field: "sprint" },
  { key: "project", label: "Project", sort: null, field: "project" },
  { key: "repeat", label: "Repeat", sort: null, field: "repeat" },
  { key: "subtasks", label: "Subtasks", sort: null, field: "subtasks" },
  { key: "note", label: "Note", sort: null, field: "note" },
];

/** Another header sorts by it ascending; the current one reverses; a reversed one returns to board order. */
export function nextTableSort(prefs: Pick<ViewPrefs, "sort" | "reverse">, sort: BoardSort): Pick<ViewPrefs, "sort" | "reverse"> {
  if (prefs.sort !== sort) return { sort, reverse: false };
  if (!prefs.reverse) return { sort, reverse: true };
  return { sort: "board", reverse: false };
}

/** The table's columns: title and status always, project only on All boards, the rest by card field. */
export function tableColumns(fields: readonly CardField[], allBoards: boolean): TableColumn[] {
  return HEADERS.filter((h) => h.field === null || (fields.includes(h.field) && (h.key !== "project" || allBoards))).map((h) => h.key);
}

export interface BoardTableProps {
  engine: RecordEngine;
  boardId: string;
  model: BoardModel;
  prefs: ViewPrefs;
  fields: readonly CardField[];
  boardNames: ReadonlyMap<string, string>;
  today: string;
  collapsed: readonly string[];
  onToggleLane: (lane: string) => void;
  onPrefs: (prefs: ViewPrefs) => void;
  /** Sprint id → name, for the board's sprints. */
  sprintNames?: ReadonlyMap<string, string>;
  /** The board's sprints, by start. */
  sprints?: readonly BoardSprint[];
}

export function BoardTable({ engine, boardId, model, prefs, fields, boardNames, today, collapsed, onToggleLane, onPrefs, sprintNames, sprints = [] }: BoardTableProps) {
  const shown = tableColumns(fields, boardId === ALL);
  const headers = HEADERS.filter((h) => shown.includes(h.key));
  const grouped = model.lanes.length !== 1 || model.lanes[0]?.key !== "*";
  const laneOf = model.laneOf;
  const now = nowTime(engine.now());

  const row = ({ task, boardId: board, column: shownIn }: Card) => {
    const columns = model.columnsByBoard.get(board) ?? [];
    const subtasks = model.subtasksOf(task.id);
    const cell = (key: TableColumn) => {
      switch (key) {
        case "title": {
          const parent = model.parentCardOf(task.id);
          return (
            <td key={key}>
              <span className="board-table__title">
                <button
                  type="button"
                  className={`board-card__check board-card__check--p${task.priority}`}
                  aria-label={task.done ? "Reopen" : "Complete"}
                  {...(!task.done && (task.repeat !== null || task.routineId !== null) ? { title: "Complete (moves to the next date)" } : {})}
                  aria-pressed={task.done}
                  onClick={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the ticket")}
                />
                <span dir="auto">{task.title.trim() || "Untitled"}</span>
                {parent && (
                  <span className="board-card__parent" title="Parent ticket">
                    <Icon name="subtask" size={12} />
                    <span dir="auto">{parent.title.trim() || "Untitled"}</span>
                  </span>
                )}
              </span>
            </td>
          );
        }
        case "status":
          return (
            <td key={key}>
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
          );
        case "priority":
          return (
            <td key={key}>
              <select aria-label="Priority" value={task.priority <= 3 ? task.priority : 4} onChange={(e) => settleAction(setPriorityAction(engine, task.id, Number(e.target.value)), "change the priority")}>
                {[1, 2, 3].map((p) => (
                  <option key={p} value={p}>{`P${p}`}</option>
                ))}
                <option value={4}>None</option>
              </select>
            </td>
          );
        case "size":
          return (
            <td key={key}>
              <select
                aria-label="Size"
                value={task.effort ?? ""}
                onChange={(e) => settleAction(setSizeAction(engine, task.id, e.target.value === "" ? null : (e.target.value as Effort)), "change the size")}
              >
                <option value="">–</option>
                {EFFORTS.map((x) => (
                  <option key={x} value={x}>
                    {EFFORT_LABELS[x]}
                  </option>
                ))}
              </select>
              {task.frog && (
                <span className="board-table__frog" title="Frog: the one you’re dreading">
                  {" "}
                  Frog
                </span>
              )}
            </td>
          );
        case "due":
          return (
            <td key={key}>
              <SchedulePopover
                current={task.due}
                today={today}
                now={now}
                onPick={(pick) => {
                  if (pick.date === null && task.routineId !== null) return;
                  const slot = pick.time ? { time: pick.time, duration: pick.duration ?? null } : undefined;
                  settleAction(rescheduleTask(engine, task, pick.date, slot), "reschedule the ticket");
                }}
                trigger={(p) => (
                  <Button {...p} variant="ghost" size="xs" aria-label="Schedule">
                    <DueCell task={task} today={today} now={now} />
                  </Button>
                )}
              />
            </td>
          );
        case "sprint": {
          const choices = sprintChoices(sprints, task.sprintId);
          const own = task.sprintId !== null && choices.some((c) => c.id === task.sprintId) ? task.sprintId : "";
          return (
            <td key={key}>
              <select
                aria-label="Sprint"
                value={own}
                onChange={(e) => {
                  const to = e.target.value === "" ? null : e.target.value;
                  settleAction(changeTask(engine, task, (view) => setTaskSprint(view, task, to)), "plan the ticket");
                }}
              >
                <option value="">Backlog</option>
                {choices.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name || sprintNames?.get(c.id)}
                  </option>
                ))}
              </select>
            </td>
          );
        }
        case "project":
          return (
            <td key={key}>
              <select
                aria-label="Project"
                value={board}
                onChange={(e) => {
                  const to = e.target.value;
                  settleAction(
                    dropCard(engine, { task, target: shownIn ? { column: shownIn } : {}, fromLane: `b:${board}`, toLane: `b:${to}`, before: null, after: null }),
                    "move the ticket",
                  );
                }}
              >
                {[...boardNames].map(([id, name]) => (
                  <option key={id} value={id}>
                    {name}
                  </option>
                ))}
              </select>
            </td>
          );
        case "repeat":
          return (
            <td key={key} {...(task.repeatPaused ? { title: "Paused: not rolling over" } : {})}>
              {repeatCell(task, task.routineId !== null ? getRoutine(engine, task.routineId) : undefined)}
            </td>
          );
        case "subtasks":
          return <td key={key}>{subtasks.length > 0 ? `${subtasks.filter((t) => t.done).length}/${subtasks.length}` : ""}</td>;
        case "note":
          return (
            <td key={key}>
              {(task.noteId !== null || task.description.trim() !== "") && (
                <span title="Has a note">
                  <Icon name="note" size={14} />
                </span>
              )}
            </td>
          );
      }
    };
    return (
      <tr key={task.id} onClick={(e) => !(e.target as Element).closest("select, button, input, a") && openTask(task.id)}>
        {shown.map(cell)}
      </tr>
    );
  };

  const groups = grouped
    ? model.lanes.map((lane) => ({ lane, rows: model.rows.filter((c) => laneOf.get(c.task.id) === lane.key) }))
    : [{ lane: null, rows: model.rows }];

  return (
    <table className="board-table">
      <thead>
        <tr>
          {headers.map((h) => (
            <th key={h.key} aria-sort={h.sort !== null && prefs.sort === h.sort ? (prefs.reverse ? "descending" : "ascending") : "none"}>
              {h.sort !== null ? (
                <button type="button" onClick={() => onPrefs({ ...prefs, ...nextTableSort(prefs, h.sort as BoardSort) })}>
                  {h.label}
                </button>
              ) : (
                h.label
              )}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {groups.map(({ lane, rows }) => (
          <Fragment key={lane?.key ?? "*"}>
            {lane && (
              <tr className={`board-table__group${lane.muted ? " board-table__group--muted" : ""}`}>
                <th colSpan={shown.length} scope="rowgroup">
                  <LaneToggle collapsed={collapsed.includes(lane.key)} onToggle={() => onToggleLane(lane.key)} />
                  {lane.title} <span className="board-lane__count">{rows.length}</span>
                </th>
              </tr>
            )}
            {!(lane && collapsed.includes(lane.key)) && (
              <>
            {lane && rows.length === 0 && (
              <tr>
                <td colSpan={shown.length} className="board-table__empty">
                  No tickets
                </td>
              </tr>
            )}
            {rows.map(row)}
              </>
            )}
          </Fragment>
        ))}
      </tbody>
    </table>
  );
}


