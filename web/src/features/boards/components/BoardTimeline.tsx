// The timeline layout: bars from each task's start to its due date on a day
// axis, grouped by sprint (the backlog) or by column, over a band per
// sprint. Dragging a bar or its ends writes whole days, and a bar dropped
// over another group moves there too, as one undoable change.
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import type { BoardSprint } from "../model/filters";
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import { dueLabel } from "../../../lib/dates/labels";
import { weekStartOf } from "../../../lib/dates/format";
import { Icon } from "../../../ui/Icon";
import { moveToColumn, openTask, settleAction, type Task } from "../../tasks";
import { dropColumn } from "../model/mergeColumns";
import { setTaskSprint } from "../model/sprints/operations";
import { shownSprints, sprintBands, timelineGroups, type GroupTarget } from "../model/timelineGroups";
import type { BoardModel } from "../model/board";
import { TIMELINE_GROUPS, ZOOMS, type TimelineGroup, type ViewPrefs } from "../model/prefs";
import { ZOOM_LABELS, barShowsTitle, dayX, dragDays, dragFields, taskSpan, timelineAxis, timelineLayout, timelineRange, todayScroll, type DragPart } from "../model/timeline";

const GROUP_LABELS: Record<TimelineGroup, string> = { sprint: "By sprint", status: "By status" };

const ROW = 32;

const PRIORITY_COLOUR: Record<number, string> = { 1: "var(--color-p1)", 2: "var(--color-p2)", 3: "var(--color-p3)" };
const barColour = (priority: number) => PRIORITY_COLOUR[priority] ?? "var(--color-accent)";

interface Dragging {
  id: string;
  part: DragPart;
  x0: number;
  dx: number;
}

export function BoardTimeline({
  engine,
  model,
  prefs,
  today,
  onPrefs,
  sprints = [],
}: {
  engine: RecordEngine;
  model: BoardModel;
  prefs: ViewPrefs;
  today: string;
  onPrefs: (p: ViewPrefs) => void;
  /** The board's sprints, in start order, for grouping by sprint. */
  sprints?: readonly BoardSprint[];
}) {
  const [drag, setDrag] = useState<Dragging | null>(null);
  const dragRef = useRef<Dragging | null>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const [visible, setVisible] = useState(0);
  // A narrow timeline (a phone) has a shorter label column and narrower days.
  const { label: labelWidth, dayWidth: width } = timelineLayout(prefs.zoom, visible);
  const shown = shownSprints(sprints, model.rows);
  const bands = sprintBands(shown);
  // Sprint dates widen the range as task dates do.
  const dates = [...model.rows.flatMap(({ task }) => [task.start, task.due].filter((d): d is string => d !== null)), ...shown.flatMap((sp) => [sp.start, sp.end])];
  const weekStart = weekStartOf();
  const range = timelineRange(today, prefs.zoom, dates, weekStart, Math.ceil(Math.max(0, visible - labelWidth) / width));
  const axis = timelineAxis(range, prefs.zoom, weekStart);
  const goToday = () => {
    const el = scroller.current;
    if (el) el.scrollLeft = todayScroll(range, today, width, Math.max(0, el.clientWidth - labelWidth));
  };
  // The visible width sets the least number of days; today comes into view when the board, zoom or size changes.
  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const measure = () => setVisible(el.clientWidth);
    measure();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
    observer?.observe(el);
    return () => observer?.disconnect();
  }, []);
  useLayoutEffect(goToday, [width, visible]); // eslint-disable-line react-hooks/exhaustive-deps

  const groups = timelineGroups(prefs.timelineGroup, model.rows, shown, model.allColumns, today);
  const groupOf = (taskId: string) => groups.find((g) => g.rows.some((r) => r.task.id === taskId));

  const moveInto = async (v: RecordEngine, task: Task, target: GroupTarget) => {
    if (target.kind === "sprint") await setTaskSprint(v, task, target.sprintId);
    else {
      const column = target.column.column ?? (target.column.merged ? dropColumn(target.column.merged, model.columnsByBoard.get(model.cards.find((c) => c.task.id === task.id)?.boardId ?? "") ?? [], undefined) : undefined);
      if (column) await moveToColumn(v, task, column);
    }
  };

  const write = (task: Task, part: DragPart, dx: number, over: string | null) => {
    const fields = dragFields(task, part, dragDays(dx, width));
    const from = groupOf(task.id);
    const into = part === "bar" && over !== null && over !== from?.key ? groups.find((g) => g.key === over) : undefined;
    if (Object.keys(fields).length === 0 && !into) return;
    const message = into && Object.keys(fields).length === 0 ? `Moved to ${into.title}` : `Moved to ${dueLabel(fields.due ?? fields.start ?? today, today)}`;
    settleAction(
      runUndoable(
        engine,
        message,
        async (v) => {
          if (Object.keys(fields).length > 0) await v.set("task", task.id, fields);
          if (into) await moveInto(v, task, into.target);
        },
        { description: task.title.trim() || "Untitled" },
      ),
      "move the dates",
    );
  };

  const press = (task: Task, part: DragPart) => (e: PointerEvent<HTMLElement>) => {
    e.stopPropagation();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    dragRef.current = { id: task.id, part, x0: e.clientX, dx: 0 };
    setDrag(dragRef.current);
  };
  const move = (e: PointerEvent) => {
    const d = dragRef.current;
    if (!d) return;
    dragRef.current = { ...d, dx: e.clientX - d.x0 };
    setDrag(dragRef.current);
  };
  const release = (task: Task) => (e: PointerEvent) => {
    const d = dragRef.current;
    dragRef.current = null;
    setDrag(null);
    // The group under the pointer, for a bar dragged into another one.
    const under = typeof document.elementFromPoint === "function" ? document.elementFromPoint(e.clientX, e.clientY) : null;
    const over = under?.closest<HTMLElement>("[data-timeline-group]")?.dataset.timelineGroup ?? null;
    if (d && d.id === task.id) write(task, d.part, d.dx, over);
  };

  const todayX = dayX(range, today, width) + width / 2;

  return (
    <div className={`board-timeline${drag ? " board-timeline--dragging" : ""}`}>
      <div className="board-timeline__toolbar">
        <label>
          Zoom{" "}
          <select value={prefs.zoom} onChange={(e) => onPrefs({ ...prefs, zoom: e.target.value as ViewPrefs["zoom"] })}>
            {ZOOMS.map((z) => (
              <option key={z} value={z}>
                {ZOOM_LABELS[z]}
              </option>
            ))}
          </select>
        </label>
        <label>
          Group{" "}
          <select value={prefs.timelineGroup} onChange={(e) => onPrefs({ ...prefs, timelineGroup: e.target.value as TimelineGroup })}>
            {TIMELINE_GROUPS.map((g) => (
              <option key={g} value={g}>
                {GROUP_LABELS[g]}
              </option>
            ))}
          </select>
        </label>
        <button type="button" className="board-timeline__today-button" onClick={goToday}>
          Today
        </button>
        <span className="board-timeline__hint">Drag a bar’s ends to change its dates{prefs.timelineGroup === "sprint" ? ", or the bar into another sprint" : ""}.</span>
        <span className="board-timeline__legend">
          <b>!!</b> urgent · <b>!</b> high · dashed: no start date
        </span>
      </div>
      <div className="board-timeline__scroll" ref={scroller}>
        <div style={{ width: labelWidth + range.days * width, position: "relative" }}>
          <div className="board-timeline__axis" aria-hidden="true">
            <div className="board-timeline__axis-row">
              {axis.months.map((m) => (
                <span key={m.day} style={{ left: labelWidth + m.day * width }}>
                  {m.label}
                </span>
              ))}
            </div>
            <div className="board-timeline__axis-row">
              {axis.weeks.map((w) => (
                <span key={w.day} style={{ left: labelWidth + w.day * width }}>
                  {w.label}
                </span>
              ))}
            </div>
            <div className="board-timeline__axis-row board-timeline__sprints">
              <span className="board-timeline__axis-title" style={{ left: 0 }}>
                Sprints
              </span>
              {bands.map((b) => (
                <span key={b.id} className={`board-timeline__sprint-name board-timeline__sprint-name--${b.shade}`} style={{ left: labelWidth + Math.max(0, dayX(range, b.start, width)) }}>
                  {b.name}
                </span>
              ))}
            </div>
          </div>
          {bands.map((b) => {
            const left = Math.max(0, dayX(range, b.start, width));
            const right = Math.min(range.days * width, dayX(range, b.end, width) + width);
            return right > left ? (
              <div key={b.id} className={`board-timeline__band board-timeline__band--${b.shade}`} style={{ left: labelWidth + left, width: right - left }} title={b.name} aria-hidden="true" />
            ) : null;
          })}
          {axis.weeks.map((w) => (
            <div key={w.day} className="board-timeline__week" style={{ left: labelWidth + w.day * width }} aria-hidden="true" />
          ))}
          <div className="board-timeline__today" style={{ left: labelWidth + todayX }} aria-hidden="true" />
          {groups.map((g) => (
            <section key={g.key} aria-label={g.title} data-timeline-group={g.key} className="board-timeline__section">
              <h3 className={`board-timeline__group${g.muted ? " board-timeline__group--muted" : ""}`}>
                {g.title}
                {g.dates !== null && <span className="board-timeline__group-dates"> {g.dates}</span>}
              </h3>
              {g.rows.length === 0 && <p className="board-timeline__empty">No tickets{g.target.kind === "sprint" ? " — drag one here" : ""}</p>}
              {g.rows.map(({ task }) => {
                const span = taskSpan(task);
                const shift = drag?.id === task.id ? drag.dx : 0;
                const title = task.title.trim() || "Untitled";
                const resize = drag?.id === task.id ? (drag.part === "end" ? shift : drag.part === "start" ? -shift : 0) : 0;
                const barWidth = span.kind === "bar" ? Math.max(width, dayX(range, span.to, width) - dayX(range, span.from, width) + width) + resize : 0;
                return (
                  <div key={task.id} className="board-timeline__row" style={{ height: ROW }}>
                    <button type="button" className="board-timeline__label" style={{ width: labelWidth }} onClick={() => openTask(task.id)}>
                      {task.priority === 1 ? "!! " : task.priority === 2 ? "! " : ""}
                      {!task.done && task.due !== null && task.due < today && (
                        <span className="board-timeline__overdue" title="Overdue">
                          <Icon name="warning" size={12} />{" "}
                        </span>
                      )}
                      {title}
                    </button>
                    {span.kind === "none" && (
                      <span className="board-timeline__none" style={{ left: labelWidth + 10 }}>
                        No dates
                      </span>
                    )}
                    {span.kind === "bar" && (
                      <div
                        className={`board-timeline__bar${span.implied ? " board-timeline__bar--implied" : ""}${task.done ? " board-timeline__bar--done" : ""}`}
                        data-bar={task.id}
                        style={{
                          left: labelWidth + dayX(range, span.from, width) + (drag?.id === task.id && drag.part !== "end" ? shift : 0),
                          width: barWidth,
                          ["--bar-colour" as string]: barColour(task.priority),
                        }}
                        onPointerDown={press(task, "bar")}
                        onPointerMove={move}
                        onPointerUp={release(task)}
                      >
                        <span className="board-timeline__handle board-timeline__handle--start" onPointerDown={press(task, "start")} onPointerMove={move} onPointerUp={release(task)} />
                        {barShowsTitle(barWidth) && <span className="board-timeline__title">{title}</span>}
                        <span className="board-timeline__handle board-timeline__handle--end" onPointerDown={press(task, "end")} onPointerMove={move} onPointerUp={release(task)} />
                      </div>
                    )}
                    {span.kind === "dot" && (
                      <div
                        className={`board-timeline__dot${span.hollow ? " board-timeline__dot--hollow" : ""}`}
                        data-bar={task.id}
                        style={{
                          left: labelWidth + dayX(range, span.date, width) + shift + (width - Math.max(10, Math.min(14, width - 2))) / 2,
                          width: Math.max(10, Math.min(14, width - 2)),
                          height: Math.max(10, Math.min(14, width - 2)),
                          ["--bar-colour" as string]: barColour(task.priority),
                        }}
                        onPointerDown={press(task, "bar")}
                        onPointerMove={move}
                        onPointerUp={release(task)}
                      />
                    )}
                  </div>
                );
              })}
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}
