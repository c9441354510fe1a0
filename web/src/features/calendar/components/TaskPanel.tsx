// "Calendars and tasks": the Google calendars with a switch each, and the
// open tasks to drag onto the grid (or, on touch screens, to tap), with a
// search, filters, a sort and a grouping that follow the account.
import { useEffect, useMemo, useRef, useState, type PointerEvent } from "react";
import { useSettings } from "../../../bindings/settings";
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";
import { readKey, removeKey, scopedKey } from "../../../core/storage";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { Badge } from "../../../ui/Badge";
import { Chip } from "../../../ui/Badge";
import { Button, buttonClass } from "../../../ui/Button";
import { Checkbox } from "../../../ui/Checkbox";
import { Icon } from "../../../ui/Icon";
import { SearchInput } from "../../../ui/Input";
import { Popover } from "../../../ui/Popover";
import { cx } from "../../../ui/cx";
import { isOverdue, type Block, type Project, type ProjectCalendarLookup, type Task } from "../../tasks";
import type { PaintedCalendar } from "../model/calendarList";
import { dayLabel } from "../model/labels";
import {
  PANEL_FIELDS,
  activeFilterCount,
  blocksSummary,
  calendarPanelSettings,
  clearFilters,
  countLine,
  filterPanelTasks,
  formerPanelFields,
  groupPanelTasks,
  panelFilterChips,
  pruneFilters,
  sortPanelTasks,
  type PanelContext,
  type PanelSprint,
} from "../model/panel";
import { PanelFiltersForm } from "./PanelFilters";
import "./marks.css";
import "./TaskPanel.css";

const FORMER_PANEL_KEY = "calendar.taskPanel";

export interface TaskPanelProps {
  engine: RecordEngine;
  /** Live tasks that are not routine occurrences. */
  tasks: readonly Task[];
  /** Live projects in sidebar order. */
  projects: readonly Project[];
  today: string;
  now: number;
  zone: string | null;
  visibleDays: readonly string[];
  calendars: readonly PaintedCalendar[];
  hiddenCalendars: readonly string[];
  defaultCalendarId: string | null;
  projectCalendar: ProjectCalendarLookup;
  blocksOf: (taskId: string) => readonly Block[];
  /** The known sprints; the sprint filter waits for them. */
  sprints: readonly PanelSprint[];
  draggingId: string | null;
  coarse: boolean;
  onHiddenCalendars: (ids: string[]) => void;
  onTaskPointerDown: (e: PointerEvent<HTMLElement>, task: Task) => void;
  onOpenTask: (task: Task, anchor: DOMRect | null) => void;
}

/** Carries the former per-device preferences over once, unless the synced group already has some. */
function useFormerPreferences(engine: RecordEngine): void {
  useEffect(() => {
    const key = scopedKey(FORMER_PANEL_KEY);
    const text = readKey(key);
    if (text === null) return;
    const record = engine.get(SETTING_TYPE, calendarPanelSettings.id);
    const hasAny = record !== undefined && PANEL_FIELDS.some((f) => f in record.fields);
    const fields = hasAny ? null : formerPanelFields(text);
    if (fields && Object.keys(fields).length > 0) engine.set(SETTING_TYPE, calendarPanelSettings.id, fields).catch(() => undefined);
    removeKey(key);
  }, [engine]);
}

export function TaskPanel(p: TaskPanelProps) {
  useFormerPreferences(p.engine);
  const [stored, update] = useSettings(calendarPanelSettings);
  const [search, setSearch] = useState("");
  const [calendarsOpen, setCalendarsOpen] = useState(true);
  const [collapsed, setCollapsed] = useState<Record<string, boolean>>({});
  const searchRef = useRef<HTMLInputElement>(null);
  useShortcut("search", () => searchRef.current?.focus());

  const ctx: PanelContext = {
    today: p.today,
    now: p.now,
    zone: p.zone,
    visibleDays: p.visibleDays,
    projects: p.projects,
    calendars: p.calendars,
    defaultCalendarId: p.defaultCalendarId,
    projectCalendar: p.projectCalendar,
    blocksOf: p.blocksOf,
    sprints: p.sprints,
    search,
  };
  const filters = pruneFilters(stored, ctx);
  const shown = useMemo(
    () => sortPanelTasks(filterPanelTasks(p.tasks, filters, ctx), filters, ctx),
    // ctx is rebuilt every render from these.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [p.tasks, filters, search, p.now, p.visibleDays, p.projects, p.calendars, p.sprints, p.blocksOf, p.defaultCalendarId],
  );
  const groups = groupPanelTasks(shown, filters.group, ctx);
  const chips = panelFilterChips(filters, ctx);
  const openCount = p.tasks.filter((t) => t.routineId === null && (filters.completed || !t.done)).length;
  const active = activeFilterCount(filters, ctx);
  const nowTime = new Date(p.now).toTimeString().slice(0, 5);

  return (
    <aside className="cal-panel" aria-label="Calendars and tasks">
      {p.calendars.length > 0 && (
        <section className="cal-panel__section">
          <button type="button" className="cal-panel__heading" aria-expanded={calendarsOpen} onClick={() => setCalendarsOpen(!calendarsOpen)}>
            <Icon name={calendarsOpen ? "chevron-down" : "chevron-right"} size={14} />
            Calendars
          </button>
          {calendarsOpen && (
            <ul className="cal-panel__calendars">
              {p.calendars.map((c) => (
                <li key={c.id}>
                  <Checkbox
                    checked={!p.hiddenCalendars.includes(c.id)}
                    colour={c.paint.color}
                    dashed={c.paint.patterned}
                    label={
                      <>
                        {c.summary || c.id}
                        {!c.writable && <span className="cal-panel__readonly"> read-only</span>}
                      </>
                    }
                    onChange={(on) =>
                      p.onHiddenCalendars(on ? p.hiddenCalendars.filter((id) => id !== c.id) : [...p.hiddenCalendars, c.id])
                    }
                  />
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
      <section className="cal-panel__section cal-panel__tasks">
        <div className="cal-panel__tasks-head">
          <h2 className="cal-panel__title">Tasks</h2>
          <span className="cal-panel__count">{countLine(shown.length, openCount, chips.length > 0)}</span>
        </div>
        <p className="cal-panel__explain">
          {p.coarse ? "Tap a task to schedule a block of time for it." : "Drag a task onto the grid to block out time for it, as often as you like."}
        </p>
        <div className="cal-panel__search">
          <SearchInput
            ref={searchRef}
            size="sm"
            placeholder="Search tasks"
            aria-label="Search tasks"
            shortcut="/"
            value={search}
            onChange={(e) => setSearch(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === "Escape" && search !== "") {
                e.preventDefault();
                e.stopPropagation();
                setSearch("");
              }
            }}
          />
          <Popover
            label="Filter and sort tasks"
            align="end"
            trigger={(t) => (
              <button {...t} type="button" className={buttonClass({ variant: "secondary", size: "sm" })} title="Filter and sort tasks">
                <Icon name="filter" size={14} />
                {active > 0 && <Badge tone="solid">{active}</Badge>}
              </button>
            )}
          >
            <PanelFiltersForm filters={filters} projects={p.projects} calendars={p.calendars} sprints={p.sprints} onChange={update} />
          </Popover>
        </div>
        {chips.length > 0 && (
          <div className="cal-panel__chips">
            {chips.map((chip) => (
              <Chip
                key={chip.key}
                title="Remove this filter"
                removeLabel="Remove this filter"
                onRemove={() => (chip.key === "search" ? setSearch("") : update(chip.without(filters)))}
              >
                {chip.label}
              </Chip>
            ))}
            <Button size="xs" variant="link" onClick={() => (setSearch(""), update(clearFilters(filters)))}>
              Clear filters
            </Button>
          </div>
        )}
        {groups.length === 0 ? (
          <div className="cal-panel__empty">
            {chips.length > 0 ? (
              <>
                No tasks match these filters{" "}
                <Button size="xs" variant="link" onClick={() => (setSearch(""), update(clearFilters(filters)))}>
                  Clear filters
                </Button>
              </>
            ) : (
              "Nothing waiting"
            )}
          </div>
        ) : (
          groups.map((g) => {
            const isCollapsed = groups.length > 1 && (collapsed[g.key] ?? g.startsCollapsed);
            return (
              <div key={g.key} className="cal-panel__group">
                {g.label !== null && (
                  <button
                    type="button"
                    className={cx("cal-panel__group-head", g.danger && "is-danger")}
                    aria-expanded={!isCollapsed}
                    onClick={() => setCollapsed({ ...collapsed, [g.key]: !isCollapsed })}
                  >
                    <Icon name={isCollapsed ? "chevron-right" : "chevron-down"} size={12} />
                    {g.colour && <span className="cal-dot" style={{ background: g.colour }} aria-hidden="true" />}
                    {g.label}
                    <span className="cal-panel__group-count">{g.tasks.length}</span>
                  </button>
                )}
                {!isCollapsed && (
                  <ul className="cal-panel__list">
                    {g.tasks.map((task) => {
                      const late = isOverdue(task, p.today, nowTime);
                      const project = task.projectId ? p.projects.find((x) => x.id === task.projectId) : undefined;
                      const summary = blocksSummary(p.blocksOf(task.id), p.now, p.today, p.zone);
                      return (
                        <li key={task.id}>
                          <button
                            type="button"
                            className={cx("cal-panel__task", p.draggingId === task.id && "is-dragging", task.done && "is-done")}
                            data-panel-task={task.id}
                            onPointerDown={(e) => p.onTaskPointerDown(e, task)}
                            onKeyDown={(e) => {
                              if (e.key === "Enter" || e.key === " ") {
                                e.preventDefault();
                                p.onOpenTask(task, e.currentTarget.getBoundingClientRect());
                              }
                            }}
                          >
                            <span className={cx("cal-ring", `cal-ring--p${task.priority}`)} aria-hidden="true" />
                            <span className="cal-panel__task-main">
                              <span className="cal-panel__task-title" dir="auto">{task.title.trim() || "Untitled"}</span>
                              <span className="cal-panel__task-meta">
                                {task.due !== null && (
                                  <span className={cx(late && "is-late")}>
                                    {late && <Icon name="warning" size={11} />} {dayLabel(task.due, p.today)}
                                  </span>
                                )}
                                {project && filters.group !== "project" && (
                                  <span>
                                    <span className="cal-dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
                                    {project.name}
                                  </span>
                                )}
                                {summary && <span>{summary}</span>}
                              </span>
                            </span>
                          </button>
                        </li>
                      );
                    })}
                  </ul>
                )}
              </div>
            );
          })
        )}
      </section>
    </aside>
  );
}
