// One task in a list: its check, title, description line and meta line. A
// click opens it; Shift, Ctrl or Meta picks it. Swiped on touch screens,
// hover actions with a mouse, list keys with the keyboard.
import { memo, useEffect, useRef, useState, type CSSProperties, type MouseEvent } from "react";
import { useEngine } from "../../../../bindings/engineContext";
import { TaskCheck, type Priority } from "../../../../ui/TaskCheck";
import { cx } from "../../../../ui/cx";
import type { Block } from "../../model/blocks/block";
import { picks } from "../../model/lists/pickSet";
import type { ListRow } from "../../model/lists/taskList";
import type { Project } from "../../model/records/project";
import { sameReminders } from "../../model/records/reminders";
import type { Task } from "../../model/records/task";
import { deleteTaskAction, deletingSkips, renameAction, settleAction, toggleDone } from "../../model/actions/taskActions";
import { openTask } from "../framePort";
import { RowHoverActions } from "./RowHoverActions";
import { RowMeta } from "./RowMeta";
import { restoreRowFocus, stopRename, useRenaming } from "./rowFocus";
import { SwipeRow } from "./SwipeRow";
import { useRowDone } from "./useRowDone";
import type { SheetPage } from "./TaskActionsSheet";
import type { Clock } from "./useClock";
import type { CalendarSquareOf } from "./CalendarSquare";

export interface TaskRowProps {
  row: ListRow;
  clock: Clock;
  zone: string | null;
  blocks: readonly Block[];
  project: Project | undefined;
  picked: boolean;
  collapsed: boolean;
  /** The row Tab lands on in this list. */
  tabStop: boolean;
  /** A mouse or trackpad: hover actions. */
  fine: boolean;
  /** A finger: swipes and long presses. */
  touch: boolean;
  onFold: (id: string) => void;
  onSheet: (task: Task, page: SheetPage) => void;
  calendarOf: CalendarSquareOf;
}

/**
 * The task ids of the list's rows, in order. Rows that are not shown are not
 * rendered at all, so no row needs asking for its box (which would lay out
 * every row a long list skips off screen).
 */
function visibleRowIds(): string[] {
  return [...document.querySelectorAll<HTMLElement>("main [data-task-row]")].map((el) => el.getAttribute("data-task-row") ?? "").filter(Boolean);
}

function RowTitle({ task }: { task: Task }) {
  const engine = useEngine(false);
  const [text, setText] = useState(task.title);
  const field = useRef<HTMLInputElement | null>(null);
  const done = useRef(false);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const finish = (save: boolean) => {
    if (done.current) return;
    done.current = true;
    if (save) settleAction(renameAction(engine, task.id, text), "rename the task");
    stopRename();
    restoreRowFocus(task.id);
  };
  return (
    <input
      dir="auto"
      ref={field}
      className="task-row__rename"
      aria-label="Task name"
      value={text}
      onChange={(e) => setText(e.currentTarget.value)}
      onClick={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === "Enter") {
          e.preventDefault();
          finish(true);
        } else if (e.key === "Escape") {
          e.preventDefault();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
    />
  );
}

function TaskRowView({ row, clock, zone, blocks, project, picked, collapsed, tabStop, fine, touch, onFold, onSheet, calendarOf }: TaskRowProps) {
  const engine = useEngine(false);
  const { task } = row;
  const done = useRowDone(engine, task);
  const renaming = useRenaming() === task.id;
  const [active, setActive] = useState(false);
  const focusBefore = useRef<string | null>(null);
  const title = task.title.trim() === "" ? "Untitled" : task.title;

  const toggle = () => settleAction(toggleDone(engine, task.id, !done, { onUndo: () => restoreRowFocus(task.id) }), "change the task");

  const onClick = (e: MouseEvent<HTMLDivElement>) => {
    if ((e.target as Element).closest("button, a, input, select, textarea, .row-actions")) return;
    if (e.shiftKey || e.ctrlKey || e.metaKey) {
      e.preventDefault();
      if (e.shiftKey) picks.range(visibleRowIds(), task.id, focusBefore.current);
      else picks.toggle(task.id);
      return;
    }
    openTask(task.id);
  };

  const style = { "--row-indent": `${row.depth * 1.875 + 0.75}rem` } as CSSProperties;
  const content = (
    <div
      className={cx("task-row", done && "is-done", picked && "is-picked")}
      data-task-row={task.id}
      tabIndex={tabStop ? 0 : -1}
      style={style}
      onPointerDown={() => {
        const active = document.activeElement?.closest("[data-task-row]");
        focusBefore.current = active ? active.getAttribute("data-task-row") : null;
      }}
      onMouseDown={(e) => {
        // A Shift-click picks a range; it should not select the text between.
        if (e.shiftKey) e.preventDefault();
      }}
      onPointerEnter={(e) => {
        if (e.pointerType === "mouse") setActive(true);
      }}
      onPointerLeave={(e) => {
        if (e.pointerType === "mouse" && !e.currentTarget.contains(document.activeElement)) setActive(false);
      }}
      onFocus={() => setActive(true)}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null) && !e.currentTarget.matches(":hover")) setActive(false);
      }}
      onClick={onClick}
    >
      <TaskCheck
        done={done}
        priority={task.priority as Priority}
        label={`${done ? "Mark as not done" : "Complete"}: ${title}`}
        onToggle={toggle}
        className="task-row__check"
      />
      <div className="task-row__body">
        {renaming ? (
          <RowTitle task={task} />
        ) : (
          <div className="task-row__title" dir="auto">
            {title}
            {picked && <span className="sr-only"> (picked)</span>}
          </div>
        )}
        {task.description.trim() !== "" && <div className="task-row__description" dir="auto">{task.description}</div>}
        <RowMeta
          row={row}
          clock={clock}
          zone={zone}
          blocks={blocks}
          project={project}
          collapsed={collapsed}
          onFold={() => onFold(task.id)}
          calendar={calendarOf(task, blocks)}
        />
      </div>
      {fine && active && !done && !renaming && (
        <RowHoverActions task={task} today={clock.today} now={clock.time} onSheet={(page) => onSheet(task, page)} />
      )}
    </div>
  );
  if (!touch) return content;
  return (
    <SwipeRow
      id={task.id}
      done={done}
      skip={deletingSkips(task)}
      onComplete={toggle}
      onSchedule={() => onSheet(task, "schedule")}
      onDelete={() => settleAction(deleteTaskAction(engine, task), "delete the task")}
      onLongPress={() => onSheet(task, "main")}
    >
      {content}
    </SwipeRow>
  );
}

const sameBlocks = (a: readonly Block[], b: readonly Block[]) =>
  a === b ||
  (a.length === b.length &&
    a.every((x, i) => {
      const y = b[i]!;
      return x.id === y.id && x.date === y.date && x.time === y.time && x.duration === y.duration && x.tz === y.tz;
    }));

/** The same stored cells, or for an occurrence the same fields the row shows. */
function sameTask(a: Task, b: Task): boolean {
  if (a === b) return true;
  if (a.id !== b.id || a.routineId !== null || b.routineId !== null || a.virtual || b.virtual) {
    return (
      a.id === b.id &&
      a.title === b.title &&
      a.done === b.done &&
      a.priority === b.priority &&
      a.due === b.due &&
      a.effort === b.effort &&
      a.frog === b.frog &&
      a.description === b.description &&
      a.projectId === b.projectId &&
      a.calendarId === b.calendarId &&
      sameReminders(a.reminders, b.reminders) &&
      a.noXp === b.noXp &&
      a.missedEarlier === b.missedEarlier &&
      a.slot?.time === b.slot?.time &&
      a.slot?.duration === b.slot?.duration &&
      a.clocks === b.clocks
    );
  }
  return a.clocks === b.clocks;
}

function sameRow(a: ListRow, b: ListRow): boolean {
  return (
    sameTask(a.task, b.task) &&
    a.depth === b.depth &&
    a.childCount === b.childCount &&
    a.parentLabel?.id === b.parentLabel?.id &&
    a.parentLabel?.title === b.parentLabel?.title &&
    a.showDate === b.showDate &&
    a.showProject === b.showProject &&
    sameBlocks(a.block ? [a.block] : [], b.block ? [b.block] : [])
  );
}

export const TaskRow = memo(TaskRowView, (prev, next) => {
  return (
    sameRow(prev.row, next.row) &&
    prev.clock === next.clock &&
    prev.zone === next.zone &&
    sameBlocks(prev.blocks, next.blocks) &&
    prev.project === next.project &&
    prev.picked === next.picked &&
    prev.collapsed === next.collapsed &&
    prev.tabStop === next.tabStop &&
    prev.fine === next.fine &&
    prev.touch === next.touch &&
    prev.onFold === next.onFold &&
    prev.onSheet === next.onSheet &&
    prev.calendarOf === next.calendarOf
  );
});
