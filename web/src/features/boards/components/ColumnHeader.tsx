// A column's head: its kind's dot, its name (click to rename, drag to
// reorder), the WIP limit and count, the column's sum and its menu.
import type { PointerEvent } from "react";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { COLUMN_KINDS, KIND_LABELS, overWipLimit, type ColumnKind } from "../../tasks";
import { ALL, type DisplayColumn } from "../model/board";
import { parseWipLimit } from "../model/wipLimit";

/** What a column's menu and name do to the board's columns. */
export interface ColumnActions {
  rename: (column: DisplayColumn, name: string) => void;
  setKind: (column: DisplayColumn, kind: ColumnKind) => void;
  remove: (column: DisplayColumn) => void;
  hide: (column: DisplayColumn) => void;
  add: (name: string, kind: ColumnKind) => void;
  setWipLimit: (column: DisplayColumn, limit: number | null) => void;
  move: (column: DisplayColumn, index: number) => void;
}

export interface ColumnHeaderProps {
  column: DisplayColumn;
  count: number;
  sum: string | null;
  boardId: string;
  actions: ColumnActions;
  canDelete: boolean;
  editing: "name" | "wip" | null;
  onEdit: (what: "name" | "wip" | null) => void;
  onNamePointerDown: (e: PointerEvent) => void;
}

export function ColumnHeader({ column, count, sum, boardId, actions, canDelete, editing, onEdit, onNamePointerDown }: ColumnHeaderProps) {
  const limit = column.column?.wipLimit ?? null;
  const over = column.column ? overWipLimit(column.column, count) : false;
  const items: MenuItem[] =
    boardId === ALL
      ? [{ label: "Hide in this view", onSelect: () => actions.hide(column) }]
      : [
          { label: "Rename", onSelect: () => onEdit("name") },
          { heading: "Kind" },
          ...COLUMN_KINDS.map((k) => ({ label: KIND_LABELS[k].label, detail: KIND_LABELS[k].description, checked: column.kind === k, onSelect: () => actions.setKind(column, k) })),
          {
            heading:
              "Tickets in a Done column are completed. On All boards, columns with the same name and kind show as one, and each board's first column of a kind joins the others' even when renamed.",
          },
          "separator",
          { label: "WIP limit", hint: limit !== null ? String(limit) : "None", onSelect: () => onEdit("wip") },
          { label: "Hide in this view", onSelect: () => actions.hide(column) },
          ...(canDelete ? [{ label: "Delete column", danger: true, onSelect: () => actions.remove(column) }] : []),
        ];
  return (
    <div className={`board-column__head${over ? " board-column__head--over" : ""}`}>
      <span className={`board-column__dot board-column__dot--${column.kind}`} aria-hidden="true" />
      {editing === "name" ? (
        <input
          dir="auto"
          className="board-column__rename"
          aria-label="Column name"
          defaultValue={column.name}
          maxLength={60}
          autoFocus
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              if (e.currentTarget.value.trim() !== "") actions.rename(column, e.currentTarget.value.trim());
              onEdit(null);
            } else if (e.key === "Escape") onEdit(null);
          }}
          onBlur={() => onEdit(null)}
        />
      ) : (
        <h3
          className={`board-column__name${boardId !== ALL ? " board-column__name--handle" : ""}`}
          onPointerDown={boardId !== ALL ? onNamePointerDown : undefined}
          title={boardId !== ALL ? "Click to rename · drag to reorder" : undefined}
          dir="auto"
        >
          {column.name}
        </h3>
      )}
      {editing === "wip" && (
        <input
          className="board-column__wip"
          type="number"
          min={1}
          step={1}
          aria-label="WIP limit"
          placeholder="None"
          defaultValue={limit ?? ""}
          autoFocus
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              const next = parseWipLimit(e.currentTarget.value);
              if (next !== undefined && next !== limit) actions.setWipLimit(column, next);
              onEdit(null);
            } else if (e.key === "Escape") onEdit(null);
          }}
          onBlur={() => onEdit(null)}
        />
      )}
      <span className="board-column__count" title={limit !== null ? `${count} of a ${limit}-ticket limit${over ? " (over)" : ""}` : undefined}>
        {over && <Icon name="warning" size={12} />}
        {limit !== null ? `${count}/${limit}` : count}
      </span>
      {sum !== null && <span className="board-column__sum">{sum}</span>}
      <Menu label={`${column.name} column options`} items={items} size="sm" />
    </div>
  );
}
