// The Inbox, Today, Upcoming and project lists: an add box, the sections of
// open tasks, and the completed ones behind a toggle.
import { useCallback, useMemo, useState, type CSSProperties } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useCalendarDefaults, useTaskCalendars } from "../components/calendarAccess";
import { calendarLabel } from "../model/records/calendarTarget";
import { PageHint } from "../../hints";
import { addDays, deviceZone } from "../../../lib/dates/calendar";
import { formatDate, formatWeekdayDate } from "../../../lib/dates/format";
import { dueLabel } from "../../../lib/dates/labels";
import { useStore } from "../../../lib/store";
import { Button, IconButton, buttonClass } from "../../../ui/Button";
import { EmptyState } from "../../../ui/EmptyState";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { PageHeader } from "../../../ui/PageHeader";
import { useMediaQuery } from "../../../ui/useMediaQuery";
import { blocksByTask, type Block } from "../model/blocks/block";
import { buildTaskList, type ListRow, type ListSection, type TaskListView } from "../model/lists/taskList";
import { picks } from "../model/lists/pickSet";
import type { Project } from "../model/records/project";
import { projectTables } from "../model/records/queries";
import { taskSettings } from "../model/records/settings";
import type { Task } from "../model/records/task";
import type { AddContext } from "../model/quickAdd/addBox";
import { moveTasksToDate, settleAction } from "../model/actions/taskActions";
import {
  archiveProjectUndoable,
  defaultPriorityLabel,
  deleteProjectUndoable,
  unarchiveProjectUndoable,
} from "../model/actions/projectActions";
import { hasProjectDialog, openNewTask, openProjectDialog, useChecklist, useFramePort, type ProjectDialogKind } from "../components/framePort";
import { AddBox } from "../components/quickAdd/AddBox";
import { PickToolbar } from "../components/list/PickToolbar";
import { ScheduleBlockDialog } from "../components/list/ScheduleBlockDialog";
import { TaskActionsSheet, type SheetPage } from "../components/list/TaskActionsSheet";
import { TaskRows, TaskSection, type RowContext } from "../components/list/TaskSection";
import { useClock } from "../components/list/useClock";
import { useSettledVersion } from "../components/list/useSettledVersion";
import { useCalendarSquare } from "../components/list/CalendarSquare";
import { folderName } from "../components/projects/NotesFolderSelect";
import "../components/list/list.css";
import "./TaskListPage.css";

export type { TaskListView } from "../model/lists/taskList";

const EMPTY: Record<TaskListView, { title: string; hint: string }> = {
  inbox: {
    title: "Inbox zero",
    hint: "Anything you add without a project lands here — try “Call mom tomorrow 3pm p1”. Routines live under Routines (g r).",
  },
  today: { title: "Nothing due today", hint: "Add a task above, or enjoy the quiet." },
  upcoming: {
    title: "Nothing in the next two weeks",
    hint: "Give a task a date — “fri”, “next monday”, “every 15th” — and it shows up here, by day.",
  },
  project: { title: "No open tasks", hint: "Add one above — try “Draft the brief fri p2”." },
};

const TITLES: Record<Exclude<TaskListView, "project">, string> = { inbox: "Inbox", today: "Today", upcoming: "Upcoming" };

const NO_BLOCKS: readonly Block[] = [];

/** An Upcoming day's heading: its label, then the rest of the date in muted text. */
function DayHeading({ date, today }: { date: string; today: string }) {
  const label = dueLabel(date, today);
  const rest = label === formatDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) }) ? formatWeekdayDate(date).split(/[ ,]/)[0] : formatDate(date);
  return (
    <>
      {label} <span className="task-section__muted">{rest}</span>
    </>
  );
}

function CompletedToggle({ label, rows, context }: { label: string; rows: readonly ListRow[]; context: RowContext }) {
  const [open, setOpen] = useState(false);
  return (
    <section className="task-section task-section--completed">
      <button type="button" className="task-completed__toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Icon name="chevron-right" size={14} className="task-completed__chevron" style={{ transform: open ? "rotate(90deg)" : undefined } as CSSProperties} />
        {label} <span className="task-completed__count">{rows.length}</span>
      </button>
      {open && <TaskRows rows={rows} context={context} />}
    </section>
  );
}

function ProjectMissing() {
  return (
    <div className="task-list-page">
      <EmptyState
        icon="folder"
        title="This project isn’t here"
        hint="It was deleted, or hasn’t synced to this device yet."
        action={
          <Link to="/inbox" className={buttonClass({ variant: "secondary" })}>
            Go to the Inbox
          </Link>
        }
        className="task-list-page__empty"
      />
    </div>
  );
}

function ProjectOptions({ project }: { project: Project }) {
  useFramePort();
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const calendars = useTaskCalendars();
  const calendarSettings = useCalendarDefaults();
  const dialog = (kind: ProjectDialogKind, label: string, hint?: string): MenuItem[] =>
    hasProjectDialog(kind) ? [{ label, ...(hint ? { hint } : {}), onSelect: () => openProjectDialog(kind, project.id) }] : [];
  const path = `/project/${encodeURIComponent(project.id)}`;
  const items: MenuItem[] = [
    { label: "Open as board", icon: "board", onSelect: () => void navigate(`/board/${encodeURIComponent(project.id)}`) },
    { label: "Progress", icon: "chart", onSelect: () => void navigate(`/metrics?tab=time&project=${encodeURIComponent(project.id)}`) },
    ...dialog("colour", "Colour…"),
    ...dialog("calendar", `Calendar: ${calendarLabel(project.calendarId, calendarSettings.defaultCalendarId, calendars)}…`),
    ...dialog("priority", "Default priority…", defaultPriorityLabel(project.defaultPriority, taskSettings(engine).defaultPriority)),
    ...dialog("notes-folder", "Notes folder…", project.notesFolderId ? folderName(engine, project.notesFolderId) : "None"),
    ...dialog("work-log", "Export work log…"),
    "separator",
    project.archivedAt !== null
      ? { label: "Unarchive project", icon: "undo", onSelect: () => settleAction(unarchiveProjectUndoable(engine, project), "unarchive the project") }
      : { label: "Archive project", icon: "archive", onSelect: () => settleAction(archiveProjectUndoable(engine, project), "archive the project") },
    {
      label: "Delete project",
      icon: "trash",
      danger: true,
      onSelect: () => {
        settleAction(
          deleteProjectUndoable(engine, project, () => void navigate(path)),
          "delete the project",
        );
        void navigate("/inbox");
      },
    },
  ];
  return <Menu label="Project options" title={project.name} items={items} />;
}

interface Sheet {
  task: Task;
  page: SheetPage;
}

function TaskList({ view, projectId }: { view: TaskListView; projectId?: string }) {
  useFramePort();
  const checklist = useChecklist();
  const engine = useEngineRecords();
  const clock = useClock(engine);
  const zone = deviceZone();
  const fine = useMediaQuery("(hover: hover) and (pointer: fine)");
  const touch = useMediaQuery("(pointer: coarse)");
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [sheet, setSheet] = useState<Sheet | null>(null);
  const [blockFor, setBlockFor] = useState<Task | null>(null);
  const { ids: pickedIds } = useStore(picks.store);
  const picked = useMemo(() => new Set(pickedIds), [pickedIds]);

  // The rebuild waits for the paint of a change's first frame (see useSettledVersion).
  const version = useSettledVersion(engine);
  const model = useMemo(
    () => buildTaskList(engine, view, { today: clock.today, now: clock.now, zone, ...(projectId !== undefined ? { projectId } : {}), collapsed }),
    // The records' version stands for everything the list reads.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [engine, version, view, projectId, clock, zone, collapsed],
  );
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const byTask = useMemo(() => blocksByTask(engine, zone), [engine, version, zone]);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const projects = useMemo(() => projectTables(engine).liveById, [engine, version]);

  const onFold = useCallback((id: string) => {
    setCollapsed((old) => {
      const next = new Set(old);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);
  const onSheet = useCallback((task: Task, page: SheetPage) => setSheet({ task, page }), []);
  const calendarOf = useCalendarSquare();
  const blocksOf = useCallback((id: string) => byTask.get(id) ?? NO_BLOCKS, [byTask]);

  const firstRow = model.sections.find((s) => s.rows.length > 0)?.rows[0]?.task.id ?? null;
  const context: RowContext = useMemo(
    () => ({ clock, zone, blocksOf, projects, picked, collapsed, tabStop: firstRow, fine, touch, onFold, onSheet, calendarOf }),
    [clock, zone, blocksOf, projects, picked, collapsed, firstRow, fine, touch, onFold, onSheet, calendarOf],
  );

  if (view === "project" && !model.project) return <ProjectMissing />;
  const project = model.project ?? null;

  const addContext: AddContext =
    view === "inbox" ? { projectId: null } : view === "today" ? { due: clock.today } : view === "upcoming" ? { due: addDays(clock.today, 1) } : { projectId: project!.id };

  const title = project ? project.name : TITLES[view as Exclude<TaskListView, "project">];
  const subtitle = view === "today" ? formatWeekdayDate(clock.today, { longWeekday: true, longMonth: true }) : undefined;
  const boardPath = project ? `/board/${encodeURIComponent(project.id)}` : "/board/inbox";
  const rest = model.rest;

  const actions = (
    <>
      {(view === "inbox" || view === "project") && (
        <Link to={boardPath} className={buttonClass({ variant: "ghost", size: "sm" })}>
          Board
        </Link>
      )}
      {view === "today" && rest.length > 0 && (
        <Menu
          label="Today options"
          items={[
            {
              label: rest.length === 1 ? "Move the rest to tomorrow" : `Move all ${rest.length} left to tomorrow`,
              icon: "arrow-right",
              onSelect: () => settleAction(moveTasksToDate(engine, rest, addDays(clock.today, 1)), "move the tasks"),
            },
          ]}
        />
      )}
      {project && <ProjectOptions project={project} />}
    </>
  );

  const heading = project ? (
    <span className="task-list-page__title">
      {hasProjectDialog("colour") ? (
        // The options menu offers "Colour…" to the keyboard; the dot is a shortcut for the pointer.
        <button
          type="button"
          className="task-list-page__dot"
          style={{ background: `var(--color-cat-${project.colour.key})` }}
          aria-hidden="true"
          tabIndex={-1}
          title="Colour…"
          onClick={() => openProjectDialog("colour", project.id)}
        />
      ) : (
        <span className="task-list-page__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
      )}
      <span dir="auto">{project.name}</span>
    </span>
  ) : (
    title
  );

  const sectionTitle = (s: ListSection) => (s.date ? <DayHeading date={s.date} today={clock.today} /> : s.title);
  const sectionActions = (s: ListSection) => (
    <>
      {s.moveAll && (
        <Button size="xs" variant="ghost" onClick={() => settleAction(moveTasksToDate(engine, s.moveAll!, clock.today), "move the tasks")}>
          Move all to today
        </Button>
      )}
      {s.date && (
        <IconButton
          label={`Add a task on ${formatWeekdayDate(s.date)}`}
          icon="plus"
          size="xs"
          onClick={() => openNewTask("", { due: s.date! })}
        />
      )}
    </>
  );

  return (
    <div className="task-list-page" data-task-list={view}>
      <PageHeader title={heading} subtitle={subtitle} actions={actions} />
      {project && project.archivedAt !== null && (
        <div className="task-list-page__banner" role="status">
          <span>
            <strong>Archived</strong>
            <span className="task-list-page__muted"> · hidden from your lists, pickers and the calendar</span>
          </span>
          <Button size="sm" onClick={() => settleAction(unarchiveProjectUndoable(engine, project), "unarchive the project")}>
            Unarchive
          </Button>
        </div>
      )}
      <AddBox view={view} context={addContext} />
      {view === "today" && checklist()}
      {!model.empty && (
        <PageHint
          id={touch ? "task_rows" : "task_keys"}
          text={
            touch
              ? "Swipe a task right to complete it, left to schedule or delete it. Press and hold for everything else."
              : "Tab into the list, then j / k to move, x to complete, d to pick a date, Enter to open. ? shows every key."
          }
        />
      )}
      <div className="task-list-page__list" data-keys-list="">
        {model.empty ? (
          <EmptyState icon={view === "upcoming" ? "upcoming" : view === "today" ? "today" : "inbox"} title={EMPTY[view].title} hint={EMPTY[view].hint} className="task-list-page__empty" />
        ) : (
          model.sections.map((s) => (
            <TaskSection
              key={s.key}
              title={sectionTitle(s)}
              {...(s.tone ? { tone: s.tone } : {})}
              actions={s.moveAll || s.date ? sectionActions(s) : undefined}
              rows={s.rows}
              {...(s.emptyText ? { emptyText: s.emptyText } : {})}
              context={context}
            />
          ))
        )}
        {model.completed && <CompletedToggle label={model.completed.label} rows={model.completed.rows} context={context} />}
      </div>
      <PickToolbar today={clock.today} now={clock.time} />
      {sheet && (
        <TaskActionsSheet task={sheet.task} today={clock.today} page={sheet.page} onClose={() => setSheet(null)} onScheduleBlock={setBlockFor} />
      )}
      {blockFor && <ScheduleBlockDialog task={blockFor} today={clock.today} now={clock.time} onClose={() => setBlockFor(null)} />}
    </div>
  );
}

function ProjectList() {
  const { id = "" } = useParams();
  return <TaskList key={id} view="project" projectId={id} />;
}

export function TaskListPage({ view }: { view: TaskListView }) {
  if (view === "project") return <ProjectList />;
  return <TaskList key={view} view={view} />;
}
