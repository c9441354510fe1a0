// The board layout: columns of cards, split into lanes when grouped. Cards
// drag between cells; "[" and "]" move the focused card a column over.
// Columns drag by their names.
import { useCallback, useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent, type RefObject } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { useListDrag } from "../../../lib/drag";
import { matchesShortcut } from "../../../lib/keymap";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { openTask, settleAction, type Task } from "../../tasks";
import { ALL, cellKey, type BoardModel, type Card, type DisplayColumn, type Lane } from "../model/board";
import type { BoardSum, CardField } from "../model/prefs";
import { fieldSum } from "../model/sums";
import { dropCard } from "../model/drops";
import { AddColumnForm } from "./AddForms";
import { BoardCell } from "./BoardCell";
import { useCellWindows } from "./cellWindow";
import { ColumnHeader, type ColumnActions } from "./ColumnHeader";
import { EdgeColumns, revealColumn, useOffscreenColumns } from "./EdgeColumns";
import { useCardExtras } from "./cardExtras";
import { LaneTitle, laneColour } from "./LaneTitle";

const SCOPE = "card";
const COLUMN_SCOPE = "column";
const HEADS = "columns";

export interface BoardGridProps {
  engine: RecordEngine;
  boardId: string;
  model: BoardModel;
  now: number;
  filtered: boolean;
  columnActions: ColumnActions;
  sum: BoardSum;
  fields: readonly CardField[];
  /** Board id → name, for the board badge on All boards. */
  boardNames?: ReadonlyMap<string, string>;
  today: string;
  collapsed: readonly string[];
  onToggleLane: (lane: string) => void;
  /** The sprint bar, whose chips take dropped cards. */
  sprintTargets?: RefObject<HTMLDivElement | null>;
  /** A card dropped on a sprint chip: the sprint id, or null for the backlog. */
  onSprintDrop?: (task: Task, sprintId: string | null) => void;
  /** Sprint id → name, for the sprint badge. */
  sprintNames?: ReadonlyMap<string, string>;
  /** The sprint the sprint bar's pick resolves to, for new tickets. */
  pickedSprint?: string | null;
  /** Board id → its colour (projects), for lane dots and board badges. */
  boardColours?: ReadonlyMap<string, string>;
}

const NO_COLOURS: ReadonlyMap<string, string> = new Map();
const NO_CARDS: readonly Card[] = [];

/** Drop lists of the sprint chips start with this. */
const SPRINT_LIST = "sprint:";

export function BoardGrid({ engine, boardId, model, now, filtered, columnActions, sum, fields, boardNames, today, collapsed, onToggleLane, sprintTargets, onSprintDrop, sprintNames, pickedSprint = null, boardColours = NO_COLOURS }: BoardGridProps) {
  const root = useRef<HTMLDivElement>(null);
  const heads = useRef<HTMLDivElement>(null);
  const [editing, setEditing] = useState<{ key: string; what: "name" | "wip" } | null>(null);
  const phone = useIsPhone();
  const [inView, setInView] = useState(0);
  // On phones each column is a page of the horizontal scroll.
  const pageWidth = () => {
    const el = root.current;
    return el ? (el.scrollWidth - el.clientWidth) / Math.max(1, model.columns.length - 1) : 0;
  };
  const onScroll = () => {
    const el = root.current;
    const w = pageWidth();
    if (phone && el && w > 0) setInView(Math.round(el.scrollLeft / w));
  };
  const scrollToColumn = (i: number) => root.current?.scrollTo({ left: i * pageWidth(), behavior: "smooth" });
  // Without a sum, a column of thousands of cards isn't read for one.
  const sumOf = (cards: readonly Card[]) => (sum === "none" ? null : fieldSum(cards.map((c) => c.task), sum, (id) => model.subtasksOf(id).length));
  const [openOlder, setOpenOlder] = useState<ReadonlySet<string>>(new Set());
  const toggleOlder = useCallback(
    (list: string) =>
      setOpenOlder((s) => {
        const next = new Set(s);
        if (next.has(list)) next.delete(list);
        else next.add(list);
        return next;
      }),
    [],
  );
  const windows = useCellWindows();
  const extraOf = useCardExtras(engine, fields, now);
  const cellCards = (lane: string, column: string) => model.cells.get(cellKey(lane, column)) ?? [];
  // Only a drop or a drag asks, so the map of thousands of cards waits for one.
  let byId: Map<string, Card> | undefined;
  const cardOf = (id: string) => (byId ??= new Map(model.cards.map((c) => [c.task.id, c]))).get(id);
  const laneOf = (id: string) => model.laneOf.get(id) ?? "*";

  // A key move names its card and lane, sparing the maps of thousands of cards.
  const drop = (id: string, list: string, index: number, from?: { card: Card; lane: string }) => {
    const card = from?.card ?? cardOf(id);
    if (!card) return;
    if (list.startsWith(SPRINT_LIST)) {
      onSprintDrop?.(card.task, list.slice(SPRINT_LIST.length) || null);
      return;
    }
    const bar = list.indexOf("|");
    const [lane, columnKey] = [list.slice(0, bar), list.slice(bar + 1)];
    const target = model.columns.find((c) => c.key === columnKey);
    if (!target) return;
    const others = cellCards(lane, columnKey).filter((c) => c.task.id !== id);
    settleAction(
      dropCard(engine, {
        task: card.task,
        target: { ...(target.column ? { column: target.column } : {}), ...(target.merged ? { merged: target.merged } : {}) },
        fromLane: from?.lane ?? laneOf(id),
        toLane: lane,
        before: others[index - 1]?.task ?? null,
        after: others[index]?.task ?? null,
      }),
      "move the ticket",
    );
  };

  const edges = useRef<HTMLDivElement>(null);
  const { drag, start } = useListDrag({ root, scope: SCOPE, axis: "y", targets: sprintTargets ? [edges, sprintTargets] : [edges], onDrop: drop, onClick: (id) => openTask(id) });
  const offscreen = useOffscreenColumns(root, model.columns.map((c) => c.key), !phone);
  const edgeProps = {
    countOf: (key: string) => model.lanes.reduce((n, l) => n + cellCards(l.key, key).length, 0),
    dragLane: drag ? laneOf(drag.id) : null,
    over: drag?.list ?? null,
    listOf: cellKey,
    onReveal: (key: string) => root.current && revealColumn(root.current, key),
  };
  const edgeColumns = (keys: readonly string[]) => model.columns.filter((c) => keys.includes(c.key));
  // A click on a column's name renames it; a drag moves the column.
  const columnDrag = useListDrag({
    root: heads,
    scope: COLUMN_SCOPE,
    axis: "x",
    onDrop: (key, _list, index) => {
      const column = model.allColumns.find((c) => c.key === key);
      if (column) columnActions.move(column, index);
    },
    onClick: (key) => setEditing({ key, what: "name" }),
  });

  const focusCard = (id: string) => root.current?.querySelector<HTMLElement>(`[data-card="${CSS.escape(id)}"]`)?.focus();

  const cellOfCard = (id: string): { lane: string; at: number; fresh: Card } | null => {
    for (const lane of model.lanes)
      for (let at = 0; at < model.columns.length; at++) {
        const fresh = cellCards(lane.key, (model.columns[at] as DisplayColumn).key).find((x) => x.task.id === id);
        if (fresh) return { lane: lane.key, at, fresh };
      }
    return null;
  };

  const onKey = (e: KeyboardEvent, card: Card) => {
    if (e.target !== e.currentTarget) return;
    if (matchesShortcut("board.open", e.nativeEvent) || e.key === " ") {
      e.preventDefault();
      openTask(card.task.id);
      return;
    }
    // The card's cell, and its card of the latest board (a drawn card may
    // hold an older record): a scan beats a map of thousands of cards a key.
    const found = cellOfCard(card.task.id);
    if (!found) return;
    const { lane, at, fresh } = found;
    const step = matchesShortcut("board.left", e.nativeEvent) ? -1 : matchesShortcut("board.right", e.nativeEvent) ? 1 : 0;
    if (step !== 0) {
      // The first card of the nearest column that has one, in the same lane.
      for (let i = at + step; i >= 0 && i < model.columns.length; i += step) {
        const first = cellCards(lane, (model.columns[i] as DisplayColumn).key)[0];
        if (first) {
          e.preventDefault();
          focusCard(first.task.id);
          return;
        }
      }
      return;
    }
    if (e.key !== "[" && e.key !== "]") return;
    e.preventDefault();
    const next = model.columns[at + (e.key === "]" ? 1 : -1)];
    if (!next) return;
    // The card is drawn anew in its new cell once the write comes back; it
    // takes the focus there, however long that takes.
    refocus.current = { id: card.task.id, cell: cellKey(lane, next.key) };
    drop(card.task.id, cellKey(lane, next.key), 0, { card: fresh, lane });
  };
  const refocus = useRef<{ id: string; cell: string } | null>(null);
  useLayoutEffect(() => {
    const want = refocus.current;
    if (want === null || !model.cells.get(want.cell)?.some((c) => c.task.id === want.id)) return;
    refocus.current = null;
    // Scrolling to the card would lay the board out in the middle of the
    // commit; the frame's own layout brings it into view just before the paint.
    const card = root.current?.querySelector<HTMLElement>(`[data-card="${CSS.escape(want.id)}"]`);
    if (!card) return;
    card.focus({ preventScroll: true });
    requestAnimationFrame(() => {
      if (card.isConnected && document.activeElement === card) card.scrollIntoView({ block: "nearest", inline: "nearest" });
    });
  });

  // Cards keep the same handlers across renders, which read the latest board.
  const latest = useRef({ onKey, start });
  useLayoutEffect(() => {
    latest.current = { onKey, start };
  });
  const stableKey = useCallback((e: KeyboardEvent, card: Card) => latest.current.onKey(e, card), []);
  const stablePress = useCallback((e: PointerEvent, id: string) => {
    const item = e.currentTarget as HTMLElement;
    const list = item.closest(`[data-${SCOPE}-list]`);
    if (!list) return;
    const index = [...list.querySelectorAll(`:scope > [data-${SCOPE}]`)].indexOf(item);
    latest.current.start(e, id, list.getAttribute(`data-${SCOPE}-list`) ?? "", index);
  }, []);
  const lanes: Lane[] = model.lanes;
  const grouped = lanes.length !== 1 || lanes[0]?.key !== "*";
  const boardHasCards = model.total > 0;
  // Cards on All boards name their board, unless the lanes already do.
  const showBoardNames = boardId === ALL && model.lanes[0]?.key.startsWith("b:") !== true;

  return (
    <>
    {phone && model.columns.length >= 2 && (
      <nav className="board-column-tabs" aria-label="Columns">
        {model.columns.map((column, i) => (
          <button key={column.key} type="button" aria-current={i === inView ? "true" : undefined} onClick={() => scrollToColumn(i)}>
            {column.name} <span className="board-lane__count">{lanes.reduce((n, l) => n + cellCards(l.key, column.key).length, 0)}</span>
          </button>
        ))}
      </nav>
    )}
    <div className="board-grid-wrap">
    <div className="board-edges-layer" ref={edges}>
      <EdgeColumns side="left" columns={edgeColumns(offscreen.left)} {...edgeProps} />
      <EdgeColumns side="right" columns={edgeColumns(offscreen.right)} {...edgeProps} />
    </div>
    <div className={`board-grid${phone ? " board-grid--paged" : ""}${grouped ? " board-grid--grouped" : ""}`} ref={root} onScroll={onScroll} style={{ ["--board-columns" as string]: model.columns.length }}>
      <div className="board-grid__heads" ref={heads} data-column-list={HEADS}>
        {model.columns.map((column, i) => {
          const inColumn = lanes.length === 1 ? cellCards((lanes[0] as Lane).key, column.key) : lanes.flatMap((l) => cellCards(l.key, column.key));
          return (
            <section
              key={column.key}
              className={`board-column${columnDrag.drag?.id === column.key ? " board-column--dragging" : ""}`}
              aria-label={column.name}
              data-column={column.key}
            >
              <ColumnHeader
                column={column}
                boardId={boardId}
                actions={columnActions}
                canDelete={model.allColumns.length > 1}
                count={inColumn.length}
                sum={sumOf(inColumn)}
                editing={editing?.key === column.key ? editing.what : null}
                onEdit={(what) => setEditing(what === null ? null : { key: column.key, what })}
                onNamePointerDown={(e) => columnDrag.start(e, column.key, HEADS, i)}
              />
            </section>
          );
        })}
        {boardId !== "all" && <AddColumnForm onAdd={columnActions.add} />}
      </div>
      {lanes.map((lane) => (
        <div key={lane.key} className="board-lane">
          {grouped && (
            <LaneTitle
              lane={lane}
              colour={laneColour(lane.key, boardColours)}
              cards={model.columns.flatMap((c) => cellCards(lane.key, c.key))}
              sumOf={sumOf}
              collapsed={collapsed.includes(lane.key)}
              onToggle={() => onToggleLane(lane.key)}
            />
          )}
          {!(grouped && collapsed.includes(lane.key)) && (
          <div className="board-lane__cells">
            {model.columns.map((column) => {
              const list = cellKey(lane.key, column.key);
              return (
                <BoardCell
                  key={column.key}
                  engine={engine}
                  boardId={boardId}
                  list={list}
                  laneKey={lane.key}
                  laneTitle={lane.title}
                  column={column}
                  cards={model.cells.get(list) ?? NO_CARDS}
                  now={now}
                  filtered={filtered}
                  boardHasCards={boardHasCards}
                  grouped={grouped}
                  fields={fields}
                  today={today}
                  pickedSprint={pickedSprint}
                  limit={windows.limitOf(list)}
                  showingOlder={openOlder.has(list)}
                  drag={drag}
                  subtasksOf={model.subtasksOf}
                  parentCardOf={model.parentCardOf}
                  extraOf={extraOf}
                  boardNames={showBoardNames ? (boardNames ?? null) : null}
                  boardColours={boardColours}
                  sprintNames={sprintNames}
                  onKey={stableKey}
                  onPointerDown={stablePress}
                  onMore={windows.grow}
                  onToggleOlder={toggleOlder}
                />
              );
            })}
          </div>
          )}
        </div>
      ))}
      {columnDrag.drag && (
        <div className="board-column board-column--floating" style={{ left: columnDrag.drag.x - columnDrag.drag.dx, top: columnDrag.drag.y - columnDrag.drag.dy, width: columnDrag.drag.w }} aria-hidden="true">
          {model.allColumns.find((c) => c.key === columnDrag.drag?.id)?.name}
        </div>
      )}
      {drag && (
        <div className="board-card board-card--floating" style={{ left: drag.x - drag.dx, top: drag.y - drag.dy, width: drag.w }} aria-hidden="true">
          {cardOf(drag.id)?.task.title || "Untitled"}
        </div>
      )}
    </div>
    </div>
    </>
  );
}
