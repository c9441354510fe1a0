// The calendar page: blocks of work, routine slots, local and Google events
// on a day or week grid (an agenda on phones), changed by dragging; tasks
// dragged from the panel book time.
import { useCallback, useMemo, useRef, useState, type PointerEvent } from "react";
import { useNavigate } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useFrameEnv } from "../../../bindings/env";
import { runUndoable } from "../../../core/data/undo";
import { addDays, localDateOf } from "../../../lib/dates/calendar";
import { weekStartOf } from "../../../lib/dates/format";
import { trackPointer } from "../../../lib/drag/trackPointer";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { IconButton } from "../../../ui/Button";
import { useColors } from "../../../ui/colors";
import { Icon } from "../../../ui/Icon";
import { toast } from "../../../ui/toast";
import { useIsPhone, useMediaQuery } from "../../../ui/useMediaQuery";
import {
  blocksByTask,
  createBlock,
  liveTasks,
  projectCalendarOf,
  projectTables,
  rescheduleOccurrence,
  setTaskDone,
  taskSettings,
  useAddContext,
  type Task,
} from "../../tasks";
import { commitMove, deleteItem, type CommitContext } from "../model/commit";
import { EVENT_TYPE, newEventFields } from "../model/events";
import { buttonDraftStart, dropStart } from "../model/gridMath";
import type { CalendarItem } from "../model/items";
import { dayLabel, headingText, minuteText, statusLine } from "../model/labels";
import { lockReason } from "../model/lock";
import { localMinute } from "../model/dayTime";
import {
  fetchRange,
  layoutOf,
  readPanelOpen,
  readPhoneMode,
  readView,
  savePanelOpen,
  savePhoneMode,
  saveView,
  stepDays,
  visibleDays,
  type CalendarView,
  type PhoneMode,
} from "../model/view";
import { Agenda } from "../components/Agenda";
import { CalendarToolbar } from "../components/CalendarToolbar";
import { ItemEditor, type EditorTarget } from "../components/editors/ItemEditor";
import type { Draft, GridLocator, PanelDrag } from "../components/gridTypes";
import { paintLookup } from "../components/itemPaint";
import { useCalendarData } from "../components/useCalendarData";
import { useCalendarHint, useHourPx, useNow } from "../components/pageHooks";
import { TaskPanel } from "../components/TaskPanel";
import { useKnownSprints } from "../components/sprintsAccess";
import { TimeGrid } from "../components/TimeGrid";
import "./CalendarPage.css";

const HINT_COARSE =
  "Swipe sideways to change days. Press and hold the grid to block out time, or an event to move it; tap one to edit it. Tap a task in the Tasks panel to schedule a block for it.";
const HINT_FINE =
  "Drag across the grid to block out time, drag an event to move it or its edge to resize, and drag tasks from the Tasks panel onto a time: a block of work, as many as you like.";

function showError(text: string): void {
  toast({ title: text, tone: "danger" });
}

function report(error: unknown): void {
  console.error("Hollyvane: a calendar change failed", error);
}

export default function CalendarPage() {
  const engine = useEngineRecords();
  const navigate = useNavigate();
  const { desktop } = useFrameEnv();
  const { colors } = useColors();
  const phone = useIsPhone();
  const coarse = useMediaQuery("(pointer: coarse)");
  const now = useNow();
  const today = localDateOf(now);
  const hourPx = useHourPx();
  const weekStart = weekStartOf();

  const [date, setDate] = useState(today);
  const [view, setViewState] = useState<CalendarView>(readView);
  const [phoneMode, setPhoneModeState] = useState<PhoneMode>(readPhoneMode);
  const [panelOpen, setPanelOpen] = useState(() => readPanelOpen(typeof window !== "undefined" ? window.innerWidth : 0));
  const [draft, setDraft] = useState<Draft | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [editor, setEditor] = useState<{ target: EditorTarget; anchor: DOMRect | null } | null>(null);
  const [panelDrag, setPanelDrag] = useState<PanelDrag | null>(null);
  const [announcement, setAnnouncement] = useState({ text: "", n: 0 });
  const [hintShown, dismissHint] = useCalendarHint();
  const locator = useRef<GridLocator | null>(null);

  const layout = layoutOf(view, phone, phoneMode);
  const days = useMemo(() => visibleDays(layout, date, weekStart), [layout, date, weekStart]);
  const [fetchFrom, fetchTo] = fetchRange(layout, date, weekStart);
  const data = useCalendarData(days, fetchFrom, fetchTo);
  const { calendars, settings, google, zone } = data;
  const defaultDuration = taskSettings(engine).defaultDuration;
  // A task added from anywhere on the page is due on the chosen day.
  useAddContext({ due: date });
  const sprints = useKnownSprints(engine);

  const announce = useCallback((text: string) => setAnnouncement((a) => ({ text, n: a.n + 1 })), []);
  const setView = (next: CalendarView): void => {
    setViewState(next);
    saveView(next);
  };
  const setPhoneMode = (next: PhoneMode): void => {
    setPhoneModeState(next);
    savePhoneMode(next);
  };
  const togglePanel = (): void => {
    setPanelOpen((open) => {
      savePanelOpen(!open);
      return !open;
    });
  };
  const step = (direction: 1 | -1): void => setDate((d) => addDays(d, direction * stepDays(layout)));

  const ctx: CommitContext = { engine, patchGoogle: google.patch, zone, today, showError };
  const lockOf = useCallback((item: CalendarItem) => lockReason(item, data.lock), [data.lock]);
  const calendarsById = useMemo(() => new Map(calendars.map((c) => [c.id, c])), [calendars]);
  const projectOf = useCallback(
    (item: CalendarItem) => (item.task?.projectId ? data.projects.get(item.task.projectId) : undefined),
    [data.projects],
  );
  const paintOf = useMemo(() => paintLookup(calendarsById, projectOf, colors), [calendarsById, projectOf, colors]);

  // ---- Opening, committing and deleting ---------------------------------------

  const openItem = useCallback((item: CalendarItem, anchor: DOMRect | null) => {
    let target: EditorTarget | null = null;
    if (item.kind === "google" && item.google) target = { kind: "google", event: item.google };
    else if (item.kind === "event" && item.event) target = { kind: "event", id: item.event.id };
    else if (item.block?.slot && item.task) target = { kind: "occurrence", id: item.task.id };
    else if (item.block) target = { kind: "block", id: item.block.id };
    if (target) setEditor({ target, anchor });
  }, []);

  const commit = (item: CalendarItem, start: number, end: number, undoable: boolean): void => {
    commitMove(ctx, item, start, end, undoable).catch(report);
  };

  const remove = (item: CalendarItem, anchor: DOMRect | null): void => {
    deleteItem(ctx, item)
      .then((outcome) => ("announce" in outcome ? announce(outcome.announce) : openItem(item, anchor)))
      .catch(report);
  };

  const toggleTask = useCallback(
    (task: Task): void => {
      const done = !task.done;
      runUndoable(engine, done ? "Task completed" : "Task reopened", (v) => setTaskDone(v, task.id, done), {
        description: task.title.trim() || "Untitled",
      }).catch(report);
    },
    [engine],
  );
  const toggleItem = useCallback((item: CalendarItem) => {
    if (item.task) toggleTask(item.task);
  }, [toggleTask]);

  const createEvent = (d: Draft, title: string): void => {
    setDraft(null);
    const fields = newEventFields(title, d.date, d.start, d.start === null ? 60 : d.end - d.start, zone);
    engine.create(EVENT_TYPE, { ...fields }).catch(report);
  };

  const newEventButton = (): void => {
    let day = date;
    if (layout === "agenda") setPhoneMode("day");
    else if (layout === "week") day = days.includes(today) ? today : days[0]!;
    const start = buttonDraftStart(day, today, localMinute(Date.now()));
    if (day !== date && layout !== "week") setDate(day);
    setDraft({ date: day, start, end: start + 60 });
  };

  // ---- Dragging tasks from the panel -----------------------------------------

  const onPanelTaskPointerDown = (e: PointerEvent<HTMLElement>, task: Task): void => {
    const anchor = e.currentTarget.getBoundingClientRect();
    let last: PanelDrag | null = null;
    const place = (x: number, y: number): void => {
      const spot = locator.current?.locate(x, y) ?? null;
      last = {
        task,
        x,
        y,
        day: spot ? spot.day : null,
        start: spot?.zone === "grid" ? dropStart(spot.minute) : null,
      };
      setPanelDrag(last);
    };
    trackPointer(e, {
      mouseDrag: !coarse,
      onDragStart: (ev) => place(ev.clientX, ev.clientY),
      onDragMove: (ev) => place(ev.clientX, ev.clientY),
      onDragEnd: (ev) => {
        setPanelDrag(null);
        const spot = ev ? (locator.current?.locate(ev.clientX, ev.clientY) ?? null) : null;
        if (!spot || !last) return;
        if (spot.zone === "grid") {
          const start = dropStart(spot.minute);
          const time = minuteText(start);
          const hhmm = `${String(Math.floor(start / 60)).padStart(2, "0")}:${String(start % 60).padStart(2, "0")}`;
          runUndoable(engine, `Block added · ${dayLabel(spot.day, today)} ${time}`, (v) => createBlock(v, task.id, { date: spot.day, time: hhmm, duration: defaultDuration, tz: zone }), {
            description: task.title.trim() || "Untitled",
          }).catch(report);
        } else {
          const text = `Moved to ${dayLabel(spot.day, today)}, no time`;
          runUndoable(
            engine,
            text,
            async (v) => {
              if (task.routineId !== null) await rescheduleOccurrence(v, task, { date: spot.day });
              else await v.set("task", task.id, { due: spot.day, due_time: null });
            },
            { description: task.title.trim() || "Untitled" },
          ).catch(report);
        }
      },
      onClick: () => setEditor({ target: { kind: "task", id: task.id }, anchor }),
    });
  };

  // ---- Shortcuts -----------------------------------------------------------------

  const popoverOpen = editor !== null || pickerOpen;
  useShortcut("calendar.prev", () => step(-1), { enabled: !popoverOpen });
  useShortcut("calendar.next", () => step(1), { enabled: !popoverOpen });
  useShortcut("calendar.today", () => setDate(today), { enabled: !popoverOpen });
  useShortcut("calendar.week", () => setView("week"), { enabled: !popoverOpen && !phone });
  useShortcut("calendar.day", () => (phone ? setPhoneMode("day") : setView("day")), { enabled: !popoverOpen });
  useShortcut("calendar.cancel", () => {
    if (!draft && !pickerOpen) return false;
    setDraft(null);
    setPickerOpen(false);
    return true;
  });

  // ---- Drawing ---------------------------------------------------------------------

  const status = statusLine({
    google: data.googleStatus,
    state: google.state,
    fetchedAt: google.fetchedAt,
    error: google.error,
    firstLoad: google.fetchedAt === null,
  });
  const panelTasks = useMemo(() => liveTasks(engine).filter((t) => t.routineId === null), [engine, data.sources]); // eslint-disable-line react-hooks/exhaustive-deps
  const blockMap = blocksByTask(engine, zone);
  const blocksOf = useCallback((id: string) => blockMap.get(id) ?? [], [blockMap]);
  const loading = google.state === "loading" && google.fetchedAt === null && data.googleStatus?.connected !== false;

  return (
    <div className={`cal-page${panelOpen ? " has-panel" : ""}`}>
      <CalendarToolbar
        heading={headingText(days, phone, today)}
        date={date}
        today={today}
        days={days}
        weekStart={weekStart}
        layout={layout}
        phone={phone}
        view={view}
        phoneMode={phoneMode}
        panelOpen={panelOpen}
        pickerOpen={pickerOpen}
        status={status}
        connectHref={desktop ? null : "/settings?section=account#google"}
        onPickerOpen={setPickerOpen}
        onStep={step}
        onToday={() => setDate(today)}
        onPick={(d) => {
          setDate(d);
          setPickerOpen(false);
        }}
        onView={setView}
        onPhoneMode={setPhoneMode}
        onNewEvent={newEventButton}
        onPanel={togglePanel}
        onRetry={google.reload}
      />
      {hintShown && (
        <div className="cal-hint">
          <Icon name="flag" size={14} />
          <span>{coarse ? HINT_COARSE : HINT_FINE}</span>
          <IconButton size="sm" icon="close" label="Got it" onClick={dismissHint} />
        </div>
      )}
      <div className="cal-main">
        <div className="cal-view">
          {layout === "agenda" ? (
            <Agenda
              days={days}
              today={today}
              items={data.items}
              noTime={data.noTime}
              paintOf={paintOf}
              onOpen={openItem}
              onToggleDone={toggleItem}
              onToggleTask={toggleTask}
              onNextWeek={() => setDate((d) => addDays(d, 7))}
            />
          ) : (
            <TimeGrid
              days={days}
              today={today}
              now={now}
              hourPx={hourPx}
              items={data.items}
              noTime={data.noTime}
              week={layout === "week"}
              coarse={coarse}
              loading={loading}
              draft={draft}
              panelDrag={panelDrag}
              dropMinutes={defaultDuration}
              scrollKey={`${layout}`}
              locker={locator}
              lockOf={lockOf}
              paintOf={paintOf}
              projectOf={projectOf}
              onDraft={setDraft}
              onCreate={createEvent}
              onCommit={commit}
              onOpen={openItem}
              onDelete={remove}
              onToggleDone={toggleItem}
              onAnnounce={announce}
              onOpenDay={(d) => {
                setDate(d);
                setView("day");
              }}
              onNoTime={() => {
                if (!panelOpen) togglePanel();
              }}
              onSwipe={(direction) => setDate((d) => addDays(d, direction))}
            />
          )}
        </div>
        {panelOpen && (
          <TaskPanel
            engine={engine}
            tasks={panelTasks}
            projects={projectTables(engine).live}
            today={today}
            now={now}
            zone={zone}
            visibleDays={days}
            calendars={calendars}
            hiddenCalendars={settings.hiddenCalendars}
            defaultCalendarId={settings.defaultCalendarId}
            projectCalendar={projectCalendarOf(engine)}
            blocksOf={blocksOf}
            sprints={sprints}
            draggingId={panelDrag?.task.id ?? null}
            coarse={coarse}
            onHiddenCalendars={(ids) => data.updateSettings({ hiddenCalendars: ids })}
            onTaskPointerDown={onPanelTaskPointerDown}
            onOpenTask={(task, anchor) => setEditor({ target: { kind: "task", id: task.id }, anchor })}
          />
        )}
      </div>
      {panelDrag && (
        <div className="cal-drag-label" style={{ left: panelDrag.x + 12, top: panelDrag.y + 12 }} aria-hidden="true">
          <span>{panelDrag.task.title.trim() || "Untitled"}</span>
          {panelDrag.day !== null && panelDrag.start === null && <span className="cal-drag-label__day">{dayLabel(panelDrag.day, today)}, no time</span>}
        </div>
      )}
      {editor && (
        <ItemEditor
          target={editor.target}
          anchor={editor.anchor}
          calendars={calendars}
          settings={settings}
          zone={zone}
          today={today}
          now={now}
          google={google}
          lockReason={(event) => lockReason({ kind: "google", google: event }, data.lock)}
          showError={showError}
          onNavigate={(path) => {
            setEditor(null);
            void navigate(path);
          }}
          onClose={() => setEditor(null)}
        />
      )}
      <div className="sr-only" role="status" aria-live="polite">
        <span key={announcement.n}>{announcement.text}</span>
      </div>
    </div>
  );
}
