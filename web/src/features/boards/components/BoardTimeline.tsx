// The timeline layout: bars from each task's start to its due date on a day
// axis, grouped by sprint (the backlog) or by column. Dragging a bar or its
// ends writes whole days, as one undoable change.
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import type { BoardSprint } from "../model/filters";
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import { dueLabel } from "../../../lib/dates/labels";
import { weekStartOf } from "../../../lib/dates/format";
import { Icon } from "../../../ui/Icon";
import { openTask, settleAction, type Task } from "../../tasks";
import type { BoardModel } from "../model/board";
import { TIMELINE_GROUPS, ZOOMS, type TimelineGroup, type ViewPrefs } from "../model/prefs";
import { ZOOM_LABELS, barShowsTitle, dayX, dragDays, dragFields, taskSpan, timelineAxis, timelineLayout, timelineRange, todayScroll, type DragPart } from "../model/timeline";

const GROUP_LABELS: Record<TimelineGroup, string> = { sprint: "By sprint", status: "By status" };

const ROW = 32;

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
  const dates = model.rows.flatMap(({ task }) => [task.start, task.due].filter((d): d is string => d !== null));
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

  const write = (task: Task, part: DragPart, dx: number) => {
    const fields = dragFields(task, part, dragDays(dx, width));
    if (Object.keys(fields).length === 0) return;
    const label = dueLabel(fields.due ?? fields.start ?? today, today);
    settleAction(runUndoable(engine, `Moved to ${label}`, (v) => v.set("task", task.id, fields), { description: task.title.trim() || "Untitled" }), "move the dates");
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
  const release = (task: Task) => () => {
    const d = dragRef.current;
    dragRef.current = null;
    setDrag(null);
    if (d && d.id === task.id) write(task, d.part, d.dx);
  };

  const groups =
    prefs.timelineGroup === "status"
      ? model.allColumns.map((c) => ({ key: c.key, title: c.name, rows: model.rows.filter((r) => r.column?.id === c.key) }))
      : [
          ...sprints
            .map((sp) => ({ key: `s:${sp.id}`, title: sp.name, rows: model.rows.filter((r) => r.task.sprintId === sp.id) }))
            .filter((g) => g.rows.length > 0),
          { key: "s:", title: "Backlog", rows: model.rows.filter((r) => r.task.sprintId === null || !sprints.some((sp) => sp.id === r.task.sprintId)) },
        ];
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
        <span className="board-timeline__hint">Drag a bar’s ends to change its dates.</span>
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
          </div>
          {axis.weeks.map((w) => (
            <div key={w.day} className="board-timeline__week" style={{ left: labelWidth + w.day * width }} aria-hidden="true" />
          ))}
          <div className="board-timeline__today" style={{ left: labelWidth + todayX }} aria-hidden="true" />
          {groups.map((g) => (
            <section key={g.key} aria-label={g.title}>
              <h3 className="board-timeline__group">{g.title}</h3>
              {g.rows.length === 0 && <p className="board-timeline__empty">No tickets</p>}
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
                        style={{ left: labelWidth + dayX(range, span.date, width) + shift + (width - Math.max(10, Math.min(14, width - 2))) / 2, width: Math.max(10, Math.min(14, width - 2)), height: Math.max(10, Math.min(14, width - 2)) }}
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
