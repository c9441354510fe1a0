// The rows of the notes list: folders (open or closed, with their note
// count when closed), notes (links; Ctrl or Cmd opens a new pane) and the
// inline name field. Each row redraws only when its own inputs change.
import { memo, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type PointerEvent } from "react";
import { Link } from "react-router";
import { matchesShortcut } from "../../../../lib/keymap";
import { IconButton } from "../../../../ui/Button";
import { Icon } from "../../../../ui/Icon";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { clickPlacement, type Placement } from "../../model/panes/open";
import { notePath } from "../../model/panes/routeSync";
import type { TreeItem } from "../../model/moves";
import type { NoteView } from "../../model/views";

export interface RowHandlers {
  open(noteId: string, placement: Placement): void;
  toggle(folderId: string): void;
  /** A new note at the end of the folder. */
  newNoteIn(folderId: string): void;
  startRename(item: TreeItem): void;
  finishRename(item: TreeItem, text: string | null): void;
  moveBy(item: TreeItem, distance: -1 | 1): void;
  menu(item: TreeItem): MenuItem[];
  /** A press on the row, which may become a drag. */
  press(e: PointerEvent, item: TreeItem, label: string): void;
  /** Right click or the context-menu key on the row. */
  contextMenu(e: MouseEvent, item: TreeItem): void;
}

/** Presses on fields and on parts marked as not draggable start no drag. */
export function startsDrag(target: EventTarget | null): boolean {
  return !(target instanceof Element && target.closest("input, textarea, select, [data-no-drag]"));
}

const indent = (depth: number) => ({ paddingLeft: 8 + 16 * depth });

export function NameField({ initial, placeholder, onDone }: { initial: string; placeholder?: string; onDone: (text: string | null) => void }) {
  const field = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const finish = (text: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(text);
  };
  return (
    <input
      dir="auto"
      ref={field}
      className="notes-tree-name-field"
      defaultValue={initial}
      placeholder={placeholder}
      aria-label={placeholder ?? "Name"}
      onBlur={(e) => finish(e.currentTarget.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter") finish(e.currentTarget.value);
        else if (e.key === "Escape") {
          e.stopPropagation();
          finish(null);
        }
      }}
    />
  );
}

function rowKeys(e: KeyboardEvent, item: TreeItem, handlers: RowHandlers) {
  if (e.key === "F2") {
    e.preventDefault();
    handlers.startRename(item);
  } else if (matchesShortcut("notes.move-up", e.nativeEvent)) {
    e.preventDefault();
    handlers.moveBy(item, -1);
  } else if (matchesShortcut("notes.move-down", e.nativeEvent)) {
    e.preventDefault();
    handlers.moveBy(item, 1);
  }
}

// The items are made when the menu opens, so they reflect the list as it is then.
function RowMenu({ label, item, handlers }: { label: string; item: TreeItem; handlers: RowHandlers }) {
  const [items, setItems] = useState<MenuItem[]>([]);
  return (
    <span className="notes-tree-row-menu" data-no-drag>
      <Menu
        label={`${label} options`}
        size="sm"
        items={items}
        trigger={({ onClick, onKeyDown, ...props }) => (
          <IconButton
            {...props}
            icon="more"
            size="xs"
            label={`${label} options`}
            noTooltip
            onClick={() => {
              setItems(handlers.menu(item));
              onClick();
            }}
            onKeyDown={(e) => {
              setItems(handlers.menu(item));
              onKeyDown(e);
            }}
          />
        )}
      />
    </span>
  );
}

export const FolderRow = memo(function FolderRow(props: {
  id: string;
  name: string;
  depth: number;
  open: boolean;
  count: number;
  editing: boolean;
  focusKey: string | null;
  /** Shown because another screen asked for it: highlighted for a moment. */
  revealed: boolean;
  handlers: RowHandlers;
}) {
  const { id, name, depth, open, count, editing, revealed, handlers } = props;
  const item: TreeItem = { type: "folder", id };
  const button = useRef<HTMLButtonElement>(null);
  const clicks = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => {
    if (props.focusKey === `folder:${id}`) button.current?.focus();
  }, [props.focusKey, id]);
  const shown = name.trim() === "" ? "Folder" : name;
  if (editing) {
    return (
      <div className="notes-tree-row" style={indent(depth)}>
        <NameField initial={name} placeholder="Folder name" onDone={(text) => handlers.finishRename(item, text)} />
      </div>
    );
  }
  // A double click renames and leaves the folder as it was before: the first click's toggle waits.
  const click = (e: MouseEvent) => {
    if (e.detail > 1) {
      if (clicks.current) clearTimeout(clicks.current);
      clicks.current = null;
      handlers.startRename(item);
      return;
    }
    clicks.current = setTimeout(() => {
      clicks.current = null;
      handlers.toggle(id);
    }, 220);
  };
  return (
    <div
      className={revealed ? "notes-tree-row notes-tree-folder notes-tree-revealed" : "notes-tree-row notes-tree-folder"}
      data-row={`folder:${id}`}
      style={indent(depth)}
      onPointerDown={(e) => startsDrag(e.target) && handlers.press(e, item, shown)}
      onContextMenu={(e) => handlers.contextMenu(e, item)}
    >
      <button
        ref={button}
        type="button"
        className="notes-tree-folder-button"
        aria-expanded={open}
        onClick={click}
        onKeyDown={(e) => {
          if (e.key === "Enter" || e.key === " ") {
            e.preventDefault();
            handlers.toggle(id);
          } else rowKeys(e, item, handlers);
        }}
      >
        <Icon name={open ? "chevron-down" : "chevron-right"} size={14} />
        <span className="notes-tree-name" dir="auto">{shown}</span>
        {!open && count > 0 && (
          <span className="notes-tree-count" aria-label={`${count} ${count === 1 ? "note" : "notes"}`}>
            {count}
          </span>
        )}
      </button>
      <span className="notes-tree-row-menu" data-no-drag>
        <IconButton icon="plus" size="xs" label="New note in folder" onClick={() => handlers.newNoteIn(id)} />
      </span>
      <RowMenu label={shown} item={item} handlers={handlers} />
    </div>
  );
});

export const NoteRow = memo(function NoteRow(props: {
  note: NoteView;
  title: string;
  depth: number;
  active: boolean;
  editing: boolean;
  focusKey: string | null;
  handlers: RowHandlers;
}) {
  const { note, title, depth, active, editing, handlers } = props;
  const item: TreeItem = { type: "note", id: note.id };
  const link = useRef<HTMLAnchorElement>(null);
  useEffect(() => {
    if (props.focusKey === `note:${note.id}`) link.current?.focus();
  }, [props.focusKey, note.id]);
  if (editing) {
    return (
      <div className="notes-tree-row" style={indent(depth)}>
        <NameField initial={note.title} placeholder="Untitled" onDone={(text) => handlers.finishRename(item, text)} />
      </div>
    );
  }
  return (
    <div
      className="notes-tree-row notes-tree-note"
      data-row={`note:${note.id}`}
      style={indent(depth)}
      aria-current={active ? "page" : undefined}
      onPointerDown={(e) => startsDrag(e.target) && handlers.press(e, item, title.trim() === "" ? "Untitled" : title)}
      onContextMenu={(e) => handlers.contextMenu(e, item)}
    >
      <Link
        ref={link}
        draggable={false}
        to={notePath(note.id)}
        className="notes-tree-link"
        dir="auto"
        data-note-row={note.id}
        onClick={(e) => {
          const placement = clickPlacement(e);
          if (!placement) return;
          e.preventDefault();
          handlers.open(note.id, placement);
        }}
        onDoubleClick={(e) => {
          e.preventDefault();
          handlers.startRename(item);
        }}
        onKeyDown={(e) => rowKeys(e, item, handlers)}
      >
        {title.trim() === "" ? <span className="notes-tree-muted">Untitled</span> : title}
      </Link>
      <RowMenu label={title.trim() === "" ? "Untitled" : title} item={item} handlers={handlers} />
    </div>
  );
});
