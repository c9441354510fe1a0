// The board layout: columns of cards, split into lanes when grouped. Cards
// drag between cells; "[" and "]" move the focused card a column over.
import { useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { isPlaceholder, useListDrag, withPlaceholder } from "../../../lib/drag";
import { matchesShortcut } from "../../../lib/keymap";
import { Button } from "../../../ui/Button";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { COLUMN_KINDS, KIND_LABELS, openTask, overWipLimit, settleAction, toggleDone, type Column, type ColumnKind } from "../../tasks";
import { cellKey, type BoardModel, type Card, type DisplayColumn, type Lane } from "../model/board";
import { addCardInCell } from "../model/addCard";
import { dropCard } from "../model/drops";
import { splitOlderDone } from "../model/filters";

const SCOPE = "card";

export interface ColumnActions {
  rename: (column: DisplayColumn, name: string) => void;
  setKind: (column: DisplayColumn, kind: ColumnKind) => void;
  remove: (column: DisplayColumn) => void;
  hide: (column: DisplayColumn) => void;
  add: (name: string, kind: ColumnKind) => void;
}

export interface BoardGridProps {
  engine: RecordEngine;
  boardId: string;
  model: BoardModel;
  now: number;
  filtered: boolean;
  columnActions: ColumnActions;
}

interface CardViewProps {
  engine: RecordEngine;
  card: Card;
  onKey: (e: KeyboardEvent, card: Card) => void;
  onPointerDown: (e: PointerEvent) => void;
}

function CardView({ engine, card, onKey, onPointerDown }: CardViewProps) {
  const { task } = card;
  const title = task.title.trim() || "Untitled";
  return (
    <li
      className={`board-card${task.done ? " board-card--done" : ""}`}
      data-card={task.id}
      tabIndex={0}
      aria-label={`${title}${task.done ? " (done)" : ""}. Open; arrows move between cards, [ and ] move it between columns.`}
      onPointerDown={onPointerDown}
      onKeyDown={(e) => onKey(e, card)}
    >
      <button
        type="button"
        className={`board-card__check board-card__check--p${task.priority}`}
        aria-label={task.done ? "Reopen" : "Complete"}
        aria-pressed={task.done}
        onPointerDown={(e) => e.stopPropagation()}
        onClick={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the ticket")}
      />
      <span className="board-card__title">{title}</span>
      {task.priority <= 3 && <span className={`board-card__badge board-card__badge--p${task.priority}`}>P{task.priority}</span>}
      {task.due !== null && <span className="board-card__badge">{task.due}</span>}
    </li>
  );
}

function ColumnHeader({ column, count, boardId, actions, canDelete }: { column: DisplayColumn; count: number; boardId: string; actions: ColumnActions; canDelete: boolean }) {
  const [renaming, setRenaming] = useState(false);
  const limit = column.column?.wipLimit ?? null;
  const over = column.column ? overWipLimit(column.column, count) : false;
  const items: MenuItem[] =
    boardId === "all"
      ? [{ label: "Hide in this view", onSelect: () => actions.hide(column) }]
      : [
          { label: "Rename", onSelect: () => setRenaming(true) },
          { heading: "Kind" },
          ...COLUMN_KINDS.map((k) => ({ label: KIND_LABELS[k].label, detail: KIND_LABELS[k].description, checked: column.kind === k, onSelect: () => actions.setKind(column, k) })),
          "separator",
          { label: "Hide in this view", onSelect: () => actions.hide(column) },
          ...(canDelete ? [{ label: "Delete column", danger: true, onSelect: () => actions.remove(column) }] : []),
        ];
  return (
    <div className={`board-column__head${over ? " board-column__head--over" : ""}`}>
      <span className={`board-column__dot board-column__dot--${column.kind}`} aria-hidden="true" />
      {renaming ? (
        <input
          className="board-column__rename"
          aria-label="Column name"
          defaultValue={column.name}
          autoFocus
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              if (e.currentTarget.value.trim() !== "") actions.rename(column, e.currentTarget.value.trim());
              setRenaming(false);
            } else if (e.key === "Escape") setRenaming(false);
          }}
          onBlur={() => setRenaming(false)}
        />
      ) : (
        <h3 className="board-column__name" onClick={() => boardId !== "all" && setRenaming(true)} title={boardId !== "all" ? "Click to rename · drag to reorder" : undefined}>
          {column.name}
        </h3>
      )}
      <span className="board-column__count" title={limit !== null ? `${count} of a ${limit}-ticket limit${over ? " (over)" : ""}` : undefined}>
        {limit !== null ? `${count}/${limit}` : count}
      </span>
      <Menu label={`${column.name} column options`} items={items} size="sm" />
    </div>
  );
}

function AddColumnForm({ onAdd }: { onAdd: (name: string, kind: ColumnKind) => void }) {
  const [open, setOpen] = useState(false);
  const [name, setName] = useState("");
  const [kind, setKind] = useState<ColumnKind>("todo");
  if (!open)
    return (
      <Button variant="ghost" size="sm" className="board-add-column" onClick={() => setOpen(true)}>
        Add column
      </Button>
    );
  return (
    <form
      className="board-add-column board-add-column--open"
      onSubmit={(e) => {
        e.preventDefault();
        if (name.trim() === "") return;
        onAdd(name.trim(), kind);
        setName("");
        setOpen(false);
      }}
    >
      <label>
        Column name
        <input value={name} maxLength={60} autoFocus onChange={(e) => setName(e.target.value)} />
      </label>
      <label>
        Kind
        <select value={kind} onChange={(e) => setKind(e.target.value as ColumnKind)}>
          {COLUMN_KINDS.map((k) => (
            <option key={k} value={k}>
              {KIND_LABELS[k].label}
            </option>
          ))}
        </select>
      </label>
      <p className="board-add-column__hint">{KIND_LABELS[kind].description}</p>
      <Button type="submit" size="sm" variant="primary">
        Add column
      </Button>
    </form>
  );
}

function AddTicket({ onAdd }: { onAdd: (text: string) => void }) {
  const [open, setOpen] = useState(false);
  if (!open)
    return (
      <li>
        <Button variant="ghost" size="xs" className="board-cell__add" onClick={() => setOpen(true)}>
          Add ticket
        </Button>
      </li>
    );
  return (
    <li>
      <textarea
        className="board-cell__field"
        rows={2}
        aria-label="New ticket"
        placeholder="e.g. Water plants every 3 days p2"
        autoFocus
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.shiftKey) {
            e.preventDefault();
            const text = e.currentTarget.value;
            if (text.trim() === "") setOpen(false);
            else {
              onAdd(text);
              e.currentTarget.value = "";
            }
          } else if (e.key === "Escape") setOpen(false);
        }}
        onBlur={(e) => e.currentTarget.value.trim() === "" && setOpen(false)}
      />
    </li>
  );
}

export function BoardGrid({ engine, boardId, model, now, filtered, columnActions }: BoardGridProps) {
  const root = useRef<HTMLDivElement>(null);
  const [openOlder, setOpenOlder] = useState<ReadonlySet<string>>(new Set());
  const cellCards = (lane: string, column: string) => model.cells.get(cellKey(lane, column)) ?? [];
  const cardById = new Map(model.cards.map((c) => [c.task.id, c]));
  const laneOf = (id: string) => {
    for (const [key, cards] of model.cells) if (cards.some((c) => c.task.id === id)) return key.slice(0, key.indexOf("|"));
    return "*";
  };

  const drop = (id: string, list: string, index: number) => {
    const card = cardById.get(id);
    if (!card) return;
    const bar = list.indexOf("|");
    const [lane, columnKey] = [list.slice(0, bar), list.slice(bar + 1)];
    const target = model.columns.find((c) => c.key === columnKey);
    if (!target) return;
    const others = cellCards(lane, columnKey).filter((c) => c.task.id !== id);
    settleAction(
      dropCard(engine, {
        task: card.task,
        target: { ...(target.column ? { column: target.column } : {}), ...(target.merged ? { merged: target.merged } : {}) },
        fromLane: laneOf(id),
        toLane: lane,
        before: others[index - 1]?.task ?? null,
        after: others[index]?.task ?? null,
      }),
      "move the ticket",
    );
  };

  const { drag, start } = useListDrag({ root, scope: SCOPE, axis: "y", onDrop: drop, onClick: (id) => openTask(id) });

  const focusCard = (id: string) => root.current?.querySelector<HTMLElement>(`[data-card="${CSS.escape(id)}"]`)?.focus();

  const onKey = (e: KeyboardEvent, card: Card) => {
    if (e.target !== e.currentTarget) return;
    if (matchesShortcut("board.open", e.nativeEvent) || e.key === " ") {
      e.preventDefault();
      openTask(card.task.id);
      return;
    }
    const lane = laneOf(card.task.id);
    const columnKey = [...model.cells].find(([, cards]) => cards.some((c) => c.task.id === card.task.id))?.[0].slice(lane.length + 1);
    const at = model.columns.findIndex((c) => c.key === columnKey);
    if (at < 0) return;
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
    drop(card.task.id, cellKey(lane, next.key), 0);
    requestAnimationFrame(() => focusCard(card.task.id));
  };

  const lanes: Lane[] = model.lanes;
  const grouped = lanes.length !== 1 || lanes[0]?.key !== "*";
  const boardHasCards = model.total > 0;

  return (
    <div className="board-grid" ref={root} style={{ ["--board-columns" as string]: model.columns.length }}>
      <div className="board-grid__heads">
        {model.columns.map((column) => (
          <section key={column.key} className="board-column" aria-label={column.name}>
            <ColumnHeader
              column={column}
              boardId={boardId}
              actions={columnActions}
              canDelete={model.allColumns.length > 1}
              count={lanes.reduce((n, l) => n + cellCards(l.key, column.key).length, 0)}
            />
          </section>
        ))}
        {boardId !== "all" && <AddColumnForm onAdd={columnActions.add} />}
      </div>
      {lanes.map((lane) => (
        <div key={lane.key} className="board-lane">
          {grouped && <h3 className={`board-lane__title${lane.muted ? " board-lane__title--muted" : ""}`}>{lane.title}</h3>}
          <div className="board-lane__cells">
            {model.columns.map((column) => {
              const list = cellKey(lane.key, column.key);
              const all = cellCards(lane.key, column.key);
              const split = column.kind === "done" ? splitOlderDone(all.map((c) => c.task), now) : null;
              const olderIds = new Set(split?.older.map((t) => t.id) ?? []);
              const shown = all.filter((c) => !olderIds.has(c.task.id));
              const older = all.filter((c) => olderIds.has(c.task.id));
              const showingOlder = openOlder.has(list);
              const cards = showingOlder ? all : shown;
              const rows = withPlaceholder(cards.map((c) => ({ ...c, id: c.task.id })), list, drag);
              return (
                <ul key={column.key} className="board-cell" data-card-list={list} aria-label={`${lane.title ? `${lane.title}, ` : ""}${column.name}`}>
                  {rows.map((row, i) =>
                    isPlaceholder(row) ? (
                      <li key="placeholder" className="board-card board-card--placeholder" aria-hidden="true" />
                    ) : (
                      <CardView key={row.id} engine={engine} card={row} onKey={onKey} onPointerDown={(e) => start(e, row.id, list, i)} />
                    ),
                  )}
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
                  {column.kind !== "done" && column.column && (
                    <AddTicket
                      onAdd={(text) => settleAction(addCardInCell(engine, text, boardId, column.column as Column, lane.key), "add the ticket")}
                    />
                  )}
                  {older.length > 0 && (
                    <li>
                      <Button
                        variant="link"
                        onClick={() =>
                          setOpenOlder((s) => {
                            const next = new Set(s);
                            if (next.has(list)) next.delete(list);
                            else next.add(list);
                            return next;
                          })
                        }
                      >
                        {showingOlder ? "Hide older" : `Show ${older.length} older`}
                      </Button>
                    </li>
                  )}
                </ul>
              );
            })}
          </div>
        </div>
      ))}
      {drag && (
        <div className="board-card board-card--floating" style={{ left: drag.x - drag.dx, top: drag.y - drag.dy, width: drag.w }} aria-hidden="true">
          {cardById.get(drag.id)?.task.title || "Untitled"}
        </div>
      )}
    </div>
  );
}
