// A board: all boards, the Inbox's, or a project's, in its selected view.
import { useEffect, useRef, useState } from "react";
import { Link, useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { runUndoable } from "../../../core/data/undo";
import { Button } from "../../../ui/Button";
import { PageHeader } from "../../../ui/PageHeader";
import { useMediaQuery } from "../../../ui/useMediaQuery";
import { PageHint } from "../../hints";
import { adhdSettings } from "../../progress";
import { FilterChips, KIND_LABELS, NewProjectDialog, engineToday, projectTables, settleAction, unarchiveProjectUndoable, useAddContext, type ColumnKind } from "../../tasks";
import { BoardGrid } from "../components/BoardGrid";
import type { ColumnActions } from "../components/ColumnHeader";
import { BoardTable } from "../components/BoardTable";
import { BoardTimeline } from "../components/BoardTimeline";
import { FilterBox } from "../components/FilterBox";
import { FilterPopover } from "../components/FilterPopover";
import { readCollapsed, readLegacyPrefs, readSelectedView, readSubtaskCards, toggleCollapsed, useLocalKeys, writeSelectedView, writeSubtaskCards } from "../components/localKeys";
import { SliceList } from "../components/SliceList";
import { ViewButton, ViewTabs, type ViewTabsProps } from "../components/ViewTabs";
import { boardSettings } from "../model/settings";
import { ALL, boardNames, buildBoard, type DisplayColumn } from "../model/board";
import { addColumn, boardIds, deleteColumn, moveColumn, tasksInColumn, updateColumn } from "../model/columnEdits";
import { clearFilters, countLine, filterChips, type FilterContext, type Filters } from "../model/filters";
import type { ViewPrefs } from "../model/prefs";
import { boardViews, createView, deleteView, duplicateView, selectedView, updateView, type BoardView, type Layout } from "../model/views";
import { boardColumns, columnFor } from "../../tasks";
import { SprintBar } from "../components/sprints/SprintBar";
import { SprintPanel } from "../components/sprints/SprintPanel";
import { CompleteSprintDialog } from "../components/sprints/CompleteSprintDialog";
import { resolveSprint, type BoardSprint } from "../model/filters";
import { createSprint, setTaskSprint, sprintCadence } from "../model/sprints/operations";
import { activeSprint, isOpen, liveSprints, nextSprint, sharedSprints, sprintsOfBoard, type Sprint } from "../model/sprints/record";
import { sprintUpkeep } from "../model/sprints/upkeep";
import "./BoardPage.css";

const WRITE_DELAY = 500;

const toFilters = (prefs: ViewPrefs, search: string): Filters => ({ ...prefs, search });

const toBoardSprint = (s: Sprint): BoardSprint => ({ id: s.id, name: s.name, start: s.start, end: s.end, closed: !isOpen(s) });

export default function BoardPage() {
  const { id = ALL } = useParams();
  const engine = useEngineRecords();
  useLocalKeys();
  const project = id !== ALL && id !== "inbox" ? projectTables(engine).liveById.get(id) : undefined;
  if (id !== ALL && id !== "inbox" && !project)
    return (
      <div className="page board-page">
        <PageHeader title="Board" />
        <p className="board-page__gone">
          This project doesn’t exist any more. <Link to="/board/all">All boards</Link>
        </p>
      </div>
    );
  return <Board key={id} boardId={id} />;
}

function Board({ boardId }: { boardId: string }) {
  const engine = useEngineRecords();
  const today = engineToday(engine);
  const now = engine.now();
  const project = projectTables(engine).liveById.get(boardId);
  const views = boardViews(engine, boardId, readLegacyPrefs(boardId));
  const view = selectedView(views, readSelectedView(boardId)) as BoardView;
  const subtaskCards = readSubtaskCards(boardId);
  const collapsed = readCollapsed(view.id);
  const onToggleLane = (lane: string) => toggleCollapsed(view.id, lane);
  const [search, setSearch] = useState("");
  const [addingProject, setAddingProject] = useState(false);
  const coarse = useMediaQuery("(pointer: coarse)");
  // The slice choice is the page's own, per view.
  const [slicePicks, setSlicePicks] = useState<ReadonlyMap<string, string>>(new Map());
  const slicePick = slicePicks.get(view.id) ?? null;
  // Filter changes apply at once; the view record follows a moment later.
  const [pending, setPending] = useState<{ viewId: string; prefs: ViewPrefs } | null>(null);
  const prefs = pending?.viewId === view.id ? pending.prefs : view.prefs;
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const latest = useRef(pending);
  const flush = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const p = latest.current;
    if (!p) return;
    latest.current = null;
    const target = boardViews(engine, boardId, readLegacyPrefs(boardId)).find((v) => v.id === p.viewId);
    // The record is written before the page lets go of its own copy, so the board never flickers back.
    if (target) settleAction(updateView(engine, target, { prefs: p.prefs }).then(() => setPending(null)), "save the view");
    else setPending(null);
  };
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const setPrefsSoon = (next: ViewPrefs) => {
    latest.current = { viewId: view.id, prefs: next };
    setPending(latest.current);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(flush, WRITE_DELAY);
  };
  const setPrefsNow = (next: ViewPrefs) => {
    setPending(null);
    settleAction(updateView(engine, view, { prefs: next }), "save the view");
  };

  const names = boardNames(engine);
  const allSprints = liveSprints(engine);
  const sprints = sprintsOfBoard(allSprints, boardId);
  const sprintsOf = (b: string): BoardSprint[] => sprintsOfBoard(allSprints, b).map(toBoardSprint);
  const context: FilterContext = { today, sprintsOf, hasSubtasks: () => false, boardNames: names };
  const filters = toFilters(prefs, search);
  const model = buildBoard(engine, boardId, { today, filters, prefs, subtaskCards, slicePick, sprintsOf });
  const [completing, setCompleting] = useState<Sprint | null>(null);
  const sprintBar = useRef<HTMLDivElement>(null);
  const pickSprint = (pick: string) => setPrefsNow({ ...prefs, sprint: pick });
  const picked = resolveSprint(prefs.sprint, sprints.map(toBoardSprint), today);
  const pickedSprint = picked ? (sprints.find((s) => s.id === picked.id) ?? null) : picked === null ? null : undefined;
  const pickedSprintId = picked ? picked.id : null;
  // Tasks added anywhere while the board is open land on it, in the picked sprint.
  useAddContext({ ...(boardId === ALL ? {} : { projectId: boardId === "inbox" ? null : boardId }), ...(pickedSprintId !== null ? { sprintId: pickedSprintId } : {}) });
  const autoCreate = boardSettings(engine).sprintAutoCreate;
  const sprintCount = allSprints.length;
  useEffect(() => {
    settleAction(sprintUpkeep(engine, today), "keep sprints going");
  }, [engine, today, autoCreate, sprintCount]);
  const newSprint = () => settleAction(createSprint(engine, {}, today).then((id) => pickSprint(id)), "add the sprint");
  const shared = sharedSprints(allSprints);
  const sprintNames = new Map(sprints.map((s) => [s.id, s.name]));
  // The card's sprint badge only while every sprint shows and lanes don't already say it.
  const badgeSprints = prefs.sprint === "all" && prefs.group !== "sprint" ? sprintNames : undefined;
  const boardColours = new Map(projectTables(engine).live.map((p): [string, string] => [p.id, `var(--color-cat-${p.colour.key})`]));
  const fields = prefs.fields ?? boardSettings(engine).cardFields;
  const chips = filterChips(filters, context);

  const applyFilters = (next: Filters) => {
    const { search: text, ...rest } = next;
    setSearch(text);
    setPrefsSoon({ ...prefs, ...rest });
  };

  const columnActions: ColumnActions = {
    rename: (column, name) => column.column && settleAction(updateColumn(engine, column.column, { name }), "rename the column"),
    setKind: (column, kind: ColumnKind) => {
      const c = column.column;
      if (!c || c.kind === kind) return;
      const count = tasksInColumn(engine, c, boardColumns(engine, boardId)).length;
      settleAction(
        runUndoable(engine, `“${c.name}” is now ${KIND_LABELS[kind].label}`, (v) => updateColumn(v, c, { kind }).then(() => undefined), {
          ...(count > 0 ? { description: `${count} ${count === 1 ? "ticket" : "tickets"} updated` } : {}),
        }),
        "change the column",
      );
    },
    remove: (column) => {
      const c = column.column;
      if (!c) return;
      const columns = boardColumns(engine, boardId);
      const count = tasksInColumn(engine, c, columns).length;
      const rest = columns.filter((x) => x.id !== c.id);
      const into = columnFor(rest, c.kind === "done" ? "done" : "todo")?.name ?? "To do";
      settleAction(
        runUndoable(engine, `Column “${c.name}” deleted`, (v) => deleteColumn(v, c), {
          description: `${count} ${count === 1 ? "ticket shows" : "tickets show"} in “${into}”`,
        }),
        "delete the column",
      );
    },
    setWipLimit: (column, limit) => column.column && settleAction(updateColumn(engine, column.column, { wipLimit: limit }), "set the WIP limit"),
    move: (column, index) => column.column && settleAction(moveColumn(engine, column.column, index), "move the column"),
    hide: (column: DisplayColumn) => setPrefsNow({ ...prefs, hidden: [...prefs.hidden.filter((k) => k !== column.key), column.key] }),
    add: (name, kind) => {
      const columns = boardColumns(engine, boardId);
      const firstDone = columns.findIndex((c) => c.kind === "done");
      const after = kind === "done" || firstDone < 0 ? (columns[columns.length - 1]?.id ?? null) : (columns[firstDone - 1]?.id ?? null);
      settleAction(addColumn(engine, boardId, name, kind, after), "add the column");
    },
  };

  const tabProps: ViewTabsProps = {
    boardId,
    views,
    selected: view,
    prefs,
    subtaskCards,
    defaultFields: boardSettings(engine).cardFields,
    columnNames: new Map(model.allColumns.map((c) => [c.key, c.name])),
    onSelect: (v) => {
      flush();
      writeSelectedView(boardId, v.id);
    },
    onRename: (v, name) => settleAction(updateView(engine, v, { name }), "rename the view"),
    onCreate: (l) =>
      settleAction(
        createView(engine, boardId, views, { layout: l }).then((newId) => writeSelectedView(boardId, newId)),
        "add the view",
      ),
    onDuplicate: (v) => settleAction(duplicateView(engine, v, views).then((newId) => writeSelectedView(boardId, newId)), "copy the view"),
    onDelete: (v) => settleAction(runUndoable(engine, "View deleted", (e) => deleteView(e, v), { description: v.name }), "delete the view"),
    onLayout: (l) => settleAction(updateView(engine, view, { layout: l }), "change the layout"),
    onPrefs: setPrefsNow,
    onSubtaskCards: (on) => writeSubtaskCards(boardId, on),
  };
  const pickSlice = (key: string | null) =>
    setSlicePicks((m) => {
      const next = new Map(m);
      if (key === null || m.get(view.id) === key) next.delete(view.id);
      else next.set(view.id, key);
      return next;
    });

  const title = boardId === ALL ? "All boards" : boardId === "inbox" ? "Inbox" : (project?.name ?? "Board");
  const layout: Layout = view.layout;

  return (
    <div className="page board-page">
      <PageHeader
        title={title}
        {...(project ? { dot: `var(--color-cat-${project.colour.key})` } : {})}
        subtitle={boardId === ALL ? undefined : "Board"}
        actions={
          <nav className="board-page__links">
            {boardId !== ALL && <Link to={boardId === "inbox" ? "/inbox" : `/project/${boardId}`}>List</Link>}
            {boardId !== ALL && <Link to="/board/all">All boards</Link>}
          </nav>
        }
      />
      {project && project.archivedAt !== null && (
        <div className="board-page__banner" role="status">
          <span>
            <strong>Archived</strong>
            <span className="board-page__muted"> · hidden from your lists, pickers and the calendar</span>
          </span>
          <Button size="sm" onClick={() => settleAction(unarchiveProjectUndoable(engine, project), "unarchive the project")}>
            Unarchive
          </Button>
        </div>
      )}
      {boardId === ALL && boardIds(engine).length === 1 && (
        <div className="board-page__note">
          <span>
            <strong>Boards come from projects</strong> · each project has its own, and All boards shows them together. For now it shows your Inbox.
          </span>
          <Button size="sm" icon="plus" onClick={() => setAddingProject(true)}>
            New project
          </Button>
          {addingProject && <NewProjectDialog name="" onClose={() => setAddingProject(false)} />}
        </div>
      )}
      <ViewTabs {...tabProps} />
      <SprintBar sprints={sprints} pick={prefs.sprint} today={today} cadence={sprintCadence(engine)} onPick={pickSprint} onNew={newSprint} dropRef={sprintBar} />
      {pickedSprint !== undefined && (
        <SprintPanel
          engine={engine}
          boardId={boardId}
          sprint={pickedSprint}
          pick={prefs.sprint}
          nextSprint={nextSprint(shared, today)}
          anyRunning={activeSprint(shared, today) !== null}
          today={today}
          onPick={pickSprint}
          onNew={newSprint}
          onComplete={setCompleting}
        />
      )}
      {completing && <CompleteSprintDialog engine={engine} sprint={completing} today={today} onClose={() => setCompleting(null)} onDone={pickSprint} />}
      <div className="board-page__filters">
        <FilterBox filters={filters} context={context} boardId={boardId} onChange={applyFilters} onBlur={flush} />
        <FilterPopover
          prefs={prefs}
          boardNames={boardId === ALL ? names : null}
          activeCount={chips.filter((c) => c.key !== "search").length}
          gameOn={adhdSettings(engine).enabled}
          onChange={setPrefsSoon}
        />
        <FilterChips
          filters={chips.map((chip) => ({ key: chip.key, label: chip.label, onRemove: () => applyFilters(chip.clear(filters)) }))}
          onClear={() => applyFilters(clearFilters(filters, boardId === ALL))}
        />
        <ViewButton {...tabProps} />
        <span className="board-page__count">{countLine(model.shown, model.total)}</span>
      </div>
      {layout === "board" && boardId !== ALL && (
        <PageHint
          id="board"
          text={
            coarse
              ? "Press and hold a card to drag it to another column — into Done completes it — or onto a sprint above. Swipe sideways for the next column."
              : "Drag cards between columns to move them along — into Done completes them. Drop one on a sprint above to plan it; click a column’s name to rename it."
          }
        />
      )}
      <div className={model.slices ? "board-page__sliced" : undefined}>
      {model.slices && <SliceList slice={prefs.slice} entries={model.slices} total={model.sliceTotal} pick={slicePick} onPick={pickSlice} />}
      {layout === "table" ? (
        <BoardTable engine={engine} boardId={boardId} model={model} prefs={prefs} fields={fields} boardNames={names} today={today} collapsed={collapsed} onToggleLane={onToggleLane} onPrefs={setPrefsNow} sprintNames={sprintNames} sprints={sprints.map(toBoardSprint)} />
      ) : layout === "timeline" ? (
        <BoardTimeline engine={engine} model={model} prefs={prefs} today={today} onPrefs={setPrefsNow} sprints={sprints.map(toBoardSprint)} />
      ) : (
        <BoardGrid engine={engine} boardId={boardId} model={model} now={now} filtered={model.shown < model.total} columnActions={columnActions} sum={prefs.sum} fields={fields} boardNames={names} today={today} collapsed={collapsed} onToggleLane={onToggleLane} sprintTargets={sprintBar} sprintNames={badgeSprints} boardColours={boardColours} pickedSprint={pickedSprintId} onSprintDrop={(task, sprintId) => settleAction(setTaskSprint(engine, task, sprintId), "plan the ticket")} />
      )}
      </div>
    </div>
  );
}
