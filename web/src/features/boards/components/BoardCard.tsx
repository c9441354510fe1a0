// A card on the board: its check, title, the badges of the fields the board
// shows, its parent and its subtasks' progress.
import { memo, type KeyboardEvent, type PointerEvent } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { dueLabel } from "../../../lib/dates/labels";
import { Icon } from "../../../ui/Icon";
import { EFFORT_LABELS, INBOX, settleAction, toggleDone, type Task } from "../../tasks";
import type { Card } from "../model/board";
import type { CardField } from "../model/prefs";
import { CalendarBadge, RepeatBadge, SpentBadge, SubtaskProgress, sameExtra, type CardExtra } from "./cardExtras";

export interface CardViewProps {
  engine: RecordEngine;
  card: Card;
  fields: readonly CardField[];
  subtasks: readonly Task[];
  parent: Task | null;
  extra: CardExtra;
  boardName: string | null;
  /** The board's colour; null for the Inbox. */
  boardColour?: string | null;
  /** The card's sprint on this board, or null. */
  sprintName: string | null;
  today: string;
  onKey: (e: KeyboardEvent, card: Card) => void;
  onPointerDown: (e: PointerEvent, id: string) => void;
}

const SHOWN_FIELDS = ["id", "title", "done", "priority", "effort", "frog", "due", "repeat", "routineId", "missedEarlier", "noteId", "description"] as const;

/** A card draws again only when what it shows changed; its handlers are stable. */
export function sameCard(a: CardViewProps, b: CardViewProps): boolean {
  if (a.engine !== b.engine || a.today !== b.today || a.boardName !== b.boardName || a.boardColour !== b.boardColour || a.sprintName !== b.sprintName || a.onKey !== b.onKey || a.onPointerDown !== b.onPointerDown) return false;
  if (a.fields.join() !== b.fields.join()) return false;
  if (a.subtasks.length !== b.subtasks.length || a.subtasks.some((t, i) => t !== b.subtasks[i] && (t.id !== b.subtasks[i]?.id || t.done !== b.subtasks[i]?.done || t.title !== b.subtasks[i]?.title))) return false;
  if (a.parent?.id !== b.parent?.id || a.parent?.title !== b.parent?.title || !sameExtra(a.extra, b.extra)) return false;
  const [x, y] = [a.card.task, b.card.task];
  return x === y || SHOWN_FIELDS.every((k) => x[k] === y[k]);
}

/** The card as the board draws it: again only when what it shows changed. */
export const BoardCard = memo(CardView, sameCard);

function CardView({ engine, card, fields, subtasks, parent, extra, boardName, boardColour = null, sprintName, today, onKey, onPointerDown }: CardViewProps) {
  const { task } = card;
  const title = task.title.trim() || "Untitled";
  const show = (f: CardField) => fields.includes(f);
  return (
    <li
      className={`board-card${task.done ? " board-card--done" : ""}`}
      data-card={task.id}
      tabIndex={0}
      aria-label={`${title}${task.done ? " (done)" : ""}. Open; arrows move between cards, [ and ] move it between columns.`}
      onPointerDown={(e) => onPointerDown(e, task.id)}
      onKeyDown={(e) => onKey(e, card)}
    >
      <button
        type="button"
        className={`board-card__check${show("priority") ? ` board-card__check--p${task.priority}` : ""}`}
        aria-label={task.done ? "Reopen" : "Complete"}
        {...(!task.done && (task.repeat !== null || task.routineId !== null) ? { title: "Complete (moves to the next date)" } : {})}
        aria-pressed={task.done}
        onPointerDown={(e) => e.stopPropagation()}
        onClick={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the ticket")}
      />
      <span className="board-card__title" dir="auto">{title}</span>
      <span className="board-card__badges">
        {show("priority") && task.priority <= 3 && <span className={`board-card__badge board-card__badge--p${task.priority}`}>P{task.priority}</span>}
        {show("effort") && task.effort !== null && <span className="board-card__badge">{EFFORT_LABELS[task.effort]}</span>}
        {show("time") && <SpentBadge minutes={extra.spent} />}
        {show("effort") && task.frog && (
          <span className="board-card__badge" title="Frog: the one you’re dreading">
            Frog
          </span>
        )}
        {show("due") && task.due !== null && <span className="board-card__badge">{dueLabel(task.due, today)}</span>}
        {show("repeat") && <RepeatBadge task={task} />}
        {show("note") && (task.noteId !== null || task.description.trim() !== "") && (
          <span className="board-card__badge" title="Has a note">
            <Icon name="note" size={12} />
          </span>
        )}
        {show("calendar") && <CalendarBadge mark={extra.calendar} />}
        {show("project") && boardName !== null && (
          <span className="board-card__badge board-card__badge--board">
            {card.boardId === INBOX ? <Icon name="inbox" size={12} /> : <span className="board-card__board-dot" style={{ background: boardColour ?? "var(--color-muted)" }} aria-hidden="true" />}
            <span dir="auto">{boardName}</span>
          </span>
        )}
        {show("sprint") && sprintName !== null && <span className="board-card__badge board-card__badge--sprint" dir="auto">{sprintName}</span>}
      </span>
      {parent && (
        <span className="board-card__parent" title="Parent ticket">
          <Icon name="subtask" size={12} />
          <span dir="auto">{parent.title.trim() || "Untitled"}</span>
        </span>
      )}
      {show("subtasks") && <SubtaskProgress engine={engine} subtasks={subtasks} />}
    </li>
  );
}
