// The notes list at the left of the notes page: folders and notes in their
// order, search, the templates view, the sort choice, and creating,
// renaming and moving from the rows' keys. The rows' menus, the drop target
// and the drawn window of a long list are modules beside it.
import { useCallback, useContext, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { BodiesContext } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { isApple, shortcutLabel } from "../../../../lib/keymap";
import { Button, IconButton } from "../../../../ui/Button";
import { EmptyState } from "../../../../ui/EmptyState";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { toast } from "../../../../ui/toast";
import { useStore } from "../../../../lib/store";
import { pressRow } from "../drag/dragSession";
import { createFolder } from "../../model/create";
import { notesData } from "../../model/data";
import { foldersOf, type TreeItem } from "../../model/moves";
import type { Placement } from "../../model/panes/open";
import type { PaneStore } from "../../model/panes/store";
import { renameFolder, renameNote, renameNoteWithLinks } from "../../model/rename";
import { TEMPLATE_VARIABLES } from "../../model/templates";
import { sortFolderTree, type TreeSort } from "../../model/tree";
import { createTreeMover } from "../../model/treeView/moveQueue";
import { loadCollapsed, saveCollapsed, SORT_LABELS, sortStore } from "../../model/treeView/prefs";
import { folderAndAncestors, folderReveal, REVEAL_HIGHLIGHT_MS, REVEAL_SCROLL_MS } from "../../model/treeView/reveal";
import { treeRows } from "../../model/treeView/rows";
import { useHomePins } from "../homePins";
import { rowMenus } from "./rowMenus";
import { DropMarker, useTreeDrop } from "./treeDrop";
import { SearchResults, TemplatesView } from "./TreeViews";
import { FolderRow, NameField, NoteRow, type RowHandlers } from "./TreeRows";
import { useKeptScroll } from "./useKeptScroll";
import { useRowWindow } from "./useRowWindow";
import "./tree.css";

export interface NoteTreeProps {
  activeNote: string | null;
  store: PaneStore;
  phone: boolean;
  open(noteId: string, placement: Placement, focus?: "title" | "body"): void;
  newNote(folderId: string | null): void;
  /** Absent where notes can't be made from templates. */
  newFromTemplate?: (folderId: string | null) => void;
}

const SORTS: TreeSort[] = ["manual", "name", "edited"];

export function NoteTree({ activeNote, store, phone, open, newNote, newFromTemplate }: NoteTreeProps) {
  const engine = useEngine();
  const pins = useHomePins();
  // Absent only where no note bodies are open; renames then leave links as they are.
  const bodies = useContext(BodiesContext);
  const data = notesData(engine);
  const sorts = sortStore();
  const sort = useSyncExternalStore(sorts.subscribe, sorts.get);
  const mover = useMemo(() => createTreeMover(engine, sorts), [engine, sorts]);
  const [collapsed, setCollapsed] = useState(loadCollapsed);
  const [query, setQuery] = useState("");
  const [templates, setTemplates] = useState(false);
  const [editing, setEditing] = useState<string | null>(null);
  const [newFolderIn, setNewFolderIn] = useState<string | null | undefined>(undefined);
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const focusTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const shownTree = useMemo(() => sortFolderTree(data.tree, sort, (n) => data.titles.get(n.id) ?? n.title), [data, sort]);
  const rows = useMemo(() => treeRows(shownTree, collapsed, newFolderIn), [shownTree, collapsed, newFolderIn]);

  const updateCollapsed = useCallback((change: (s: Set<string>) => void) => {
    setCollapsed((current) => {
      const next = new Set(current);
      change(next);
      saveCollapsed(next);
      return next;
    });
  }, []);

  const openFolder = useCallback((id: string | null) => id !== null && updateCollapsed((s) => void s.delete(id)), [updateCollapsed]);

  // A folder asked for from elsewhere: the list leaves search and templates and opens the way to it.
  // Taken once the folder is in the tree (it may arrive a moment after the page).
  const revealing = useStore(folderReveal);
  const [revealed, setRevealed] = useState<{ id: string } | null>(null);
  useEffect(() => {
    if (revealing === null) return;
    const path = folderAndAncestors(data.tree, revealing);
    if (path.length === 0) return;
    const timer = setTimeout(() => {
      folderReveal.set(null);
      setQuery("");
      setTemplates(false);
      updateCollapsed((s) => path.forEach((id) => s.delete(id)));
      setRevealed({ id: revealing });
    }, 0);
    return () => clearTimeout(timer);
  }, [revealing, data, updateCollapsed]);

  const handlersRef = useRef<RowHandlers | null>(null);
  const navRef = useRef<HTMLElement>(null);
  const headingRef = useRef<HTMLHeadingElement>(null);
  const rowsRef = useRef<HTMLDivElement>(null);
  const lastTouch = useRef(0);
  const searching = query.trim() !== "";
  const plain = !searching && !templates;
  useKeptScroll(navRef, phone);
  const { windowed, start, end, rowHeight, toMiddle } = useRowWindow({ rows, plain, navRef, rowsRef, focusKey });
  // Once the opened folders are drawn, the row goes to the middle and takes the focus; the highlight stays a while longer.
  useEffect(() => {
    if (revealed === null) return;
    const scroll = setTimeout(() => {
      toMiddle(`folder:${revealed.id}`, (row) => row.querySelector<HTMLElement>(".notes-tree-folder-button")?.focus({ preventScroll: true }));
    }, REVEAL_SCROLL_MS);
    const done = setTimeout(() => setRevealed(null), REVEAL_HIGHLIGHT_MS);
    return () => {
      clearTimeout(scroll);
      clearTimeout(done);
    };
  }, [revealed, toMiddle]);
  const spot = useTreeDrop({
    shown: { shownTree, rows, plain, toTheEnd: end === rows.length },
    navRef,
    headingRef,
    rowsRef,
    mover,
    collapsed,
    openFolder,
  });

  const openRowMenu = (item: TreeItem) => {
    const trigger = rowsRef.current?.querySelector<HTMLButtonElement>(`[data-row="${CSS.escape(`${item.type}:${item.id}`)}"] .notes-tree-row-menu button`);
    trigger?.click();
  };
  // Made when a menu opens: its items read the tree as it is then.
  const menus = () =>
    rowMenus({
      engine,
      bodies,
      store,
      phone,
      pins,
      mover,
      sort: () => sorts.get(),
      open,
      newNote,
      ...(newFromTemplate ? { newFromTemplate } : {}),
      openFolder,
      startRename: (key) => setEditing(key),
      newFolderIn: (folderId) => setNewFolderIn(folderId),
      moveBy: (item, distance) => handlersRef.current?.moveBy(item, distance),
    });

  const handlers: RowHandlers = {
    open: (noteId, placement) => open(noteId, placement),
    toggle: (id) => updateCollapsed((s) => void (s.has(id) ? s.delete(id) : s.add(id))),
    newNoteIn: (id) => {
      openFolder(id);
      newNote(id);
    },
    startRename: (item) => setEditing(`${item.type}:${item.id}`),
    finishRename: (item, text) => {
      setEditing(null);
      if (text === null) return;
      const d = notesData(engine);
      if (item.type === "folder") {
        const node = d.tree.nodes.get(item.id);
        if (node) void renameFolder(engine, node.folder, text);
        return;
      }
      const note = d.note(item.id);
      if (!note || text.trim() === note.title) return;
      if (!bodies) return void renameNote(engine, note, text);
      void renameNoteWithLinks(engine, bodies, note, text).then((result) => {
        if (result.notice) toast(result.notice);
      });
    },
    moveBy: (item, distance) => {
      const key = `${item.type}:${item.id}`;
      void mover.moveBy(item, distance).then(() => {
        // The row keeps the focus for a moment while it moves.
        setFocusKey(key);
        if (focusTimer.current) clearTimeout(focusTimer.current);
        focusTimer.current = setTimeout(() => setFocusKey(null), 1500);
      });
    },
    menu: (item) => (item.type === "note" ? menus().noteMenu(item.id) : menus().folderMenu(item.id)),
    press: (e, item, label) => {
      if (e.pointerType === "touch") lastTouch.current = Date.now();
      if (editing !== null) return;
      pressRow(e, { ...item, label }, { onLongPress: () => openRowMenu(item) });
    },
    contextMenu: (e, item) => {
      e.preventDefault();
      // On touch screens the long press opens the menu already.
      if (Date.now() - lastTouch.current < 1000) return;
      openRowMenu(item);
    },
  };
  useLayoutEffect(() => {
    handlersRef.current = handlers;
  });
  // Rows keep one handler object, so they redraw only when their own inputs change.
  const stable = useMemo<RowHandlers>(
    () => ({
      open: (...a) => handlersRef.current!.open(...a),
      toggle: (...a) => handlersRef.current!.toggle(...a),
      newNoteIn: (...a) => handlersRef.current!.newNoteIn(...a),
      startRename: (...a) => handlersRef.current!.startRename(...a),
      finishRename: (...a) => handlersRef.current!.finishRename(...a),
      moveBy: (...a) => handlersRef.current!.moveBy(...a),
      menu: (...a) => handlersRef.current!.menu(...a),
      press: (...a) => handlersRef.current!.press(...a),
      contextMenu: (...a) => handlersRef.current!.contextMenu(...a),
    }),
    [],
  );

  const finishNewFolder = (text: string | null) => {
    const parent = newFolderIn ?? null;
    setNewFolderIn(undefined);
    if (text === null || text.trim() === "") return;
    const siblings = (foldersOf(notesData(engine).tree, parent) ?? []).map((n) => n.folder);
    void createFolder(engine, text, parent, siblings);
  };

  const sortMenu: MenuItem[] = [
    { heading: "Sort notes" },
    ...SORTS.map((mode) => ({
      label: SORT_LABELS[mode],
      checked: sort === mode,
      detail: mode === "manual" ? `Drag to arrange, or ${shortcutLabel("notes.move-up")}/↓` : undefined,
      onSelect: () => sorts.set(mode),
    })),
  ];

  const empty = data.tree.folders.length === 0 && data.tree.notes.length === 0;
  return (
    <nav ref={navRef} className="notes-list notes-tree" aria-label="Notes">
      <div className="notes-tree-header">
        <h1 ref={headingRef} className={spot && spot.rowKey === null ? "notes-tree-drop-into" : undefined}>
          Notes
        </h1>
        <Menu
          label="Sort notes"
          size="sm"
          items={sortMenu}
          trigger={(props) => (
            <Button {...props} size="xs" variant={sort === "manual" ? "ghost" : "secondary"}>
              Sort: {SORT_LABELS[sort]}
            </Button>
          )}
        />
        <IconButton
          icon="list"
          size="sm"
          label={templates ? "Show all notes" : "Show templates"}
          aria-pressed={templates}
          onClick={() => setTemplates((t) => !t)}
        />
        <IconButton icon="folder-plus" size="sm" label="New folder" onClick={() => setNewFolderIn(null)} />
        <IconButton icon="plus" size="sm" label="New note" shortcut={shortcutLabel("new-note")} onClick={() => newNote(null)} />
      </div>
      <SearchField query={query} setQuery={setQuery} />
      {searching ? (
        <SearchResults query={query} templatesOnly={templates} open={open} onClear={() => setQuery("")} />
      ) : templates ? (
        <TemplatesView onAllNotes={() => setTemplates(false)} open={open} newFromTemplate={newFromTemplate && (() => newFromTemplate(null))} variables={TEMPLATE_VARIABLES.map((v) => v.name)} />
      ) : empty && newFolderIn === undefined ? (
        <EmptyState
          compact
          title="No notes yet"
          hint={`Press ${isApple() ? "⌘" : "Ctrl"} K anywhere to find or create one.`}
          action={<Button onClick={() => newNote(null)}>New note</Button>}
        />
      ) : (
        <div ref={rowsRef} className={windowed ? "notes-tree-rows notes-tree-rows-windowed" : "notes-tree-rows"} role="list">
          {spot && spot.rowKey !== null && <DropMarker spot={spot} />}
          {start > 0 && <div aria-hidden className="notes-tree-spacer" style={{ height: start * rowHeight }} />}
          {(windowed ? rows.slice(start, end) : rows).map((row) => {
            if (row.type === "new-folder") {
              return (
                <div key={row.key} role="listitem" className="notes-tree-row" style={{ paddingLeft: 8 + 16 * row.depth }}>
                  <NameField initial="" placeholder="Folder name" onDone={finishNewFolder} />
                </div>
              );
            }
            if (row.type === "empty") {
              return (
                <div key={row.key} role="listitem" className="notes-tree-row notes-tree-muted" style={{ paddingLeft: 8 + 16 * row.depth }}>
                  Empty
                </div>
              );
            }
            if (row.type === "folder") {
              return (
                <div key={row.key} role="listitem">
                  <FolderRow
                    id={row.id}
                    name={row.node.folder.name}
                    depth={row.depth}
                    open={row.open}
                    count={row.count}
                    editing={editing === row.key}
                    focusKey={focusKey}
                    revealed={revealed?.id === row.id}
                    handlers={stable}
                  />
                </div>
              );
            }
            return (
              <div key={row.key} role="listitem">
                <NoteRow
                  note={row.note}
                  title={data.titles.get(row.id) ?? row.note.title}
                  depth={row.depth}
                  active={row.id === activeNote}
                  editing={editing === row.key}
                  focusKey={focusKey}
                  handlers={stable}
                />
              </div>
            );
          })}
          {end < rows.length && <div aria-hidden className="notes-tree-spacer" style={{ height: (rows.length - end) * rowHeight }} />}
        </div>
      )}
    </nav>
  );
}

function SearchField({ query, setQuery }: { query: string; setQuery: (q: string) => void }) {
  return (
    <input
      dir="auto"
      type="search"
      className="notes-tree-search"
      placeholder="Search notes"
      aria-label="Search notes"
      value={query}
      onChange={(e) => setQuery(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === "Escape") setQuery("");
      }}
    />
  );
}
