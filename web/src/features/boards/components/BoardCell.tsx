// One cell of the board: the cards of a lane in a column, cut to its window,
// with its empty text, add form and older done cards. A write changes one or
// two cells; the others skip drawing, which was a good part of a drop.
import { memo, type KeyboardEvent, type PointerEvent } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { isPlaceholder, withPlaceholder, type DragState } from "../../../lib/drag";
import { Button } from "../../../ui/Button";
import { settleAction, type Task } from "../../tasks";
import type { Card, DisplayColumn } from "../model/board";
import { addCardInCell } from "../model/addCard";
import { isOlderDone, splitOlderDone } from "../model/filters";
import type { CardField } from "../model/prefs";
import { AddTicket } from "./AddForms";
import { BoardCard } from "./BoardCard";
import { sameExtra, type CardExtra } from "./cardExtras";
import { MoreCards, windowed } from "./cellWindow";

export interface BoardCellProps {
  engine: RecordEngine;
  boardId: string;
  /** The cell's drop list: lane key + "|" + column key. */
  list: string;
  laneKey: string;
  laneTitle: string;
  column: DisplayColumn;
  /** The cell's sorted cards. */
  cards: readonly Card[];
  now: number;
  filtered: boolean;
  boardHasCards: boolean;
  grouped: boolean;
  fields: readonly CardField[];
  today: string;
  pickedSprint: string | null;
  /** Cards drawn before the "more" row. */
  limit: number;
  showingOlder: boolean;
  drag: DragState | null;
  subtasksOf: (taskId: string) => readonly Task[];
  parentCardOf: (taskId: string) => Task | null;
  extraOf: (task: Task) => CardExtra;
  /** Board id → name when cards show their board, else null. */
  boardNames: ReadonlyMap<string, string> | null;
  boardColours: ReadonlyMap<string, string>;
  sprintNames: ReadonlyMap<string, string> | undefined;
  onKey: (e: KeyboardEvent, card: Card) => void;
  onPointerDown: (e: PointerEvent, id: string) => void;
  onMore: (list: string) => void;
  onToggleOlder: (list: string) => void;
}

const sameTasks = (a: readonly Task[], b: readonly Task[]) => a === b || (a.length === 0 && b.length === 0);

const sameMap = (a: ReadonlyMap<string, string> | null | undefined, b: ReadonlyMap<string, string> | null | undefined) => {
  if (a === b) return true;
  if (!a || !b || a.size !== b.size) return false;
  for (const [k, v] of a) if (b.get(k) !== v) return false;
  return true;
};

/**
 * A cell draws again only when what it shows may have changed: its cards,
 * its settings, or, for a drawn card, its subtasks, parent or extras (which
 * other cells' writes can change). Cards past the window are not read.
 */
export function sameCell(a: BoardCellProps, b: BoardCellProps): boolean {
  if (
    a.engine !== b.engine ||
    a.boardId !== b.boardId ||
    a.list !== b.list ||
    a.laneKey !== b.laneKey ||
    a.laneTitle !== b.laneTitle ||
    a.column !== b.column ||
    a.cards !== b.cards ||
    a.now !== b.now ||
    a.filtered !== b.filtered ||
    a.boardHasCards !== b.boardHasCards ||
    a.grouped !== b.grouped ||
    a.today !== b.today ||
    a.pickedSprint !== b.pickedSprint ||
    a.limit !== b.limit ||
    a.showingOlder !== b.showingOlder ||
    a.drag !== b.drag ||
    a.onKey !== b.onKey ||
    a.onPointerDown !== b.onPointerDown ||
    a.onMore !== b.onMore ||
    a.onToggleOlder !== b.onToggleOlder
  )
    return false;
  if (a.fields !== b.fields && a.fields.join() !== b.fields.join()) return false;
  if (!sameMap(a.boardNames, b.boardNames) || !sameMap(a.boardColours, b.boardColours) || !sameMap(a.sprintNames, b.sprintNames)) return false;
  const sameSubtasks = a.subtasksOf === b.subtasksOf;
  const sameParents = a.parentCardOf === b.parentCardOf;
  const sameExtras = a.extraOf === b.extraOf;
  if (sameSubtasks && sameParents && sameExtras) return true;
  // The cards the cell draws: the first of its window, older done ones left out while folded away.
  const folds = a.column.kind === "done" && !a.showingOlder;
  for (let i = 0, drawn = 0; i < a.cards.length && drawn < a.limit; i++) {
    const { task } = a.cards[i] as Card;
    if (folds && isOlderDone(task, a.now)) continue;
    drawn++;
    if (!sameSubtasks && !sameTasks(a.subtasksOf(task.id), b.subtasksOf(task.id))) return false;
    if (!sameParents && a.parentCardOf(task.id) !== b.parentCardOf(task.id)) return false;
    if (!sameExtras && !sameExtra(a.extraOf(task), b.extraOf(task))) return false;
  }
  return true;
}

export const BoardCell = memo(function BoardCell(props: BoardCellProps) {
  const { engine, boardId, list, laneKey, laneTitle, column, cards: all, now, filtered, boardHasCards, grouped, fields, today, pickedSprint, limit, showingOlder, drag } = props;
  const { subtasksOf, parentCardOf, extraOf, boardNames, boardColours, sprintNames, onKey, onPointerDown, onMore, onToggleOlder } = props;
  // Only done columns fold older cards away; the others draw their cards as they are.
  const split = column.kind === "done" ? splitOlderDone(all.map((c) => c.task), now) : null;
  const olderIds = split ? new Set(split.older.map((t) => t.id)) : null;
  const shown = olderIds ? all.filter((c) => !olderIds.has(c.task.id)) : all;
  const older = olderIds ? all.filter((c) => olderIds.has(c.task.id)) : [];
  const cut = windowed(showingOlder ? all : shown, limit);
  const rows = withPlaceholder(
    cut.shown.map((c) => ({ ...c, id: c.task.id })),
    list,
    drag,
  );
  return (
    <ul className="board-cell" data-card-list={list} aria-label={`${laneTitle ? `${laneTitle}, ` : ""}${column.name}`}>
      {rows.map((row) =>
        isPlaceholder(row) ? (
          <li key="placeholder" className="board-card board-card--placeholder" aria-hidden="true" />
        ) : (
          <BoardCard
            key={row.id}
            engine={engine}
            card={row}
            fields={fields}
            subtasks={subtasksOf(row.id)}
            parent={parentCardOf(row.id)}
            extra={extraOf(row.task)}
            boardName={boardNames?.get(row.boardId) ?? null}
            boardColour={boardColours.get(row.boardId) ?? null}
            sprintName={row.task.sprintId !== null ? (sprintNames?.get(row.task.sprintId) ?? null) : null}
            today={today}
            onKey={onKey}
            onPointerDown={onPointerDown}
          />
        ),
      )}
      {cut.rest > 0 && <MoreCards key={cut.shown.length} rest={cut.rest} onMore={() => onMore(list)} />}
      {all.length === 0 && !grouped && (
        <li className="board-cell__empty">
          {filtered && boardHasCards
            ? "No tickets match the filters."
            : column.kind === "done"
              ? "Drop a ticket here to complete it."
              : boardHasCards
                ? "Drag a ticket here, or add one below."
                : "No tickets yet — add one below."}
        </li>
      )}
      {column.kind !== "done" && (column.column || column.merged) && (
        <AddTicket
          onAdd={(text) => settleAction(addCardInCell(engine, text, { boardId, target: { column: column.column, merged: column.merged }, laneKey, pickedSprint }), "add the ticket")}
        />
      )}
      {older.length > 0 && (
        <li>
          <Button variant="link" onClick={() => onToggleOlder(list)}>
            {showingOlder ? "Hide older" : `Show ${older.length} older`}
          </Button>
        </li>
      )}
    </ul>
  );
}, sameCell);
