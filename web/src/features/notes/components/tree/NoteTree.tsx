// The notes list at the left of the notes page: folders and notes in their
// order, search, the templates view, the sort choice, and creating,
// renaming, moving, duplicating and deleting from the rows' menus and keys.
import { useCallback, useContext, useEffect, useId, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { BodiesContext } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { isApple, shortcutLabel } from "../../../../lib/keymap";
import { runUndoable } from "../../../../core/data/undo";
import { Button, IconButton } from "../../../../ui/Button";
import { EmptyState } from "../../../../ui/EmptyState";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { toast } from "../../../../ui/toast";
import { useStore } from "../../../../lib/store";
import { dragSession, pressRow, refreshHit, registerDropTarget, type DropTarget } from "../drag/dragSession";
import { HOVER_OPEN_MS, rowAtY, treeDropHit, type HitPlace, type TreeDropSpot } from "../../model/treeView/dropHit";
import { liveTask } from "../../../tasks";
import { createFolder } from "../../model/create";
import { notesData } from "../../model/data";
import { foldersOf, locateItem, notesOf, positionBy, type TreeItem } from "../../model/moves";
import type { Placement } from "../../model/panes/open";
import type { PaneStore } from "../../model/panes/store";
import { renameFolder, renameNote, renameNoteWithLinks } from "../../model/rename";
import { TEMPLATE_VARIABLES } from "../../model/templates";
import { sortFolderTree, type TreeSort } from "../../model/tree";
import { duplicateNote, noteAfter } from "../../model/treeView/duplicate";
import { createTreeMover } from "../../model/treeView/moveQueue";
import { loadCollapsed, saveCollapsed, SORT_LABELS, sortStore } from "../../model/treeView/prefs";
import { folderAndAncestors, folderReveal } from "../../model/treeView/reveal";
import { folderChoices, treeRows } from "../../model/treeView/rows";
import { rowWindow, scrollToRow, WINDOW_FROM, type RowWindow, type ViewPlace } from "../../model/treeView/rowWindow";
import { UNTITLED, uniqueTitle } from "../../model/titles";
import { isNotePinned as isPinnedToHome, pinNoteToHome, unpinNoteFromHome } from "../../../home";
import { NOTE_TYPE } from "../../model/views";
import { deleteFolderFromWorkspace, deleteNoteFromWorkspace } from "./deleting";
import { SearchResults, TemplatesView } from "./TreeViews";
import { FolderRow, NameField, NoteRow, type RowHandlers } from "./TreeRows";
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
/** A row's height before one is measured. */
const ROW_GUESS = 30;

export function NoteTree({ activeNote, store, phone, open, newNote, newFromTemplate }: NoteTreeProps) {
  const engine = useEngine();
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

  // A folder asked for from elsewhere: the list leaves search and templates, opens the way to it and focuses its row.
  // Taken once the folder is in the tree (it may arrive a moment after the page).
  const revealing = useStore(folderReveal);
  useEffect(() => {
    if (revealing === null) return;
    const path = folderAndAncestors(data.tree, revealing);
    if (path.length === 0) return;
    const timer = setTimeout(() => {
      folderReveal.set(null);
      setQuery("");
      setTemplates(false);
      updateCollapsed((s) => path.forEach((id) => s.delete(id)));
      setFocusKey(`folder:${revealing}`);
      if (focusTimer.current) clearTimeout(focusTimer.current);
      focusTimer.current = setTimeout(() => setFocusKey(null), 1500);
    }, 0);
    return () => clearTimeout(timer);
  }, [revealing, data, updateCollapsed]);

  const handlersRef = useRef<RowHandlers | null>(null);
  const navRef = useRef<HTMLElement>(null);
  const headingRef = useRef<HTMLHeadingElement>(null);
  const rowsRef = useRef<HTMLDivElement>(null);
  const lastTouch = useRef(0);
  const searching = query.trim() !== "";
  // A long list draws only the rows around the view; the rest are spacers of the rows' height.
  const windowed = rows.length >= WINDOW_FROM && !searching && !templates;
  const rowHeight = useRef(0);
  const [drawn, setDrawn] = useState<RowWindow & { rowHeight: number }>({ start: 0, end: 60, rowHeight: ROW_GUESS });
  const start = windowed ? Math.min(drawn.start, rows.length) : 0;
  const end = windowed ? Math.min(Math.max(drawn.end, start), rows.length) : rows.length;
  const rowCount = useRef(rows.length);
  const viewPlace = useCallback((): ViewPlace | null => {
    const nav = navRef.current;
    const list = rowsRef.current;
    if (!nav || !list) return null;
    if (rowHeight.current === 0) {
      const first = list.querySelector<HTMLElement>(":scope > [role=listitem]");
      if (first && first.offsetHeight > 0) rowHeight.current = first.offsetHeight;
    }
    const rowsTop = list.getBoundingClientRect().top - nav.getBoundingClientRect().top + nav.scrollTop;
    return { scrollTop: nav.scrollTop, viewport: nav.clientHeight, rowsTop, rowHeight: rowHeight.current };
  }, []);
  const redraw = useCallback(() => {
    const view = viewPlace();
    if (!view) return;
    const next = { ...rowWindow(rowCount.current, view), rowHeight: view.rowHeight || ROW_GUESS };
    setDrawn((w) => (w.start === next.start && w.end === next.end && w.rowHeight === next.rowHeight ? w : next));
  }, [viewPlace]);
  useLayoutEffect(() => {
    rowCount.current = rows.length;
    if (windowed) redraw();
  });
  useEffect(() => {
    const nav = navRef.current;
    if (!nav || !windowed) return;
    nav.addEventListener("scroll", redraw, { passive: true });
    const sizes = new ResizeObserver(redraw);
    sizes.observe(nav);
    return () => {
      nav.removeEventListener("scroll", redraw);
      sizes.disconnect();
    };
  }, [windowed, redraw]);

  // The drop target reads the list as it is drawn now.
  const shownRef = useRef({ shownTree, rows, plain: !searching && !templates, toTheEnd: end === rows.length });
  useLayoutEffect(() => {
    shownRef.current = { shownTree, rows, plain: !searching && !templates, toTheEnd: end === rows.length };
  });

  const targetId = useId();
  const target = useMemo<DropTarget<MarkedSpot>>(
    () => ({
      id: targetId,
      hit(x, y, item) {
        const nav = navRef.current;
        const { shownTree: tree, rows: shownRows, plain, toTheEnd } = shownRef.current;
        if (!nav || !plain) return null;
        const box = nav.getBoundingClientRect();
        if (x < box.left || x > box.right || y < box.top || y > box.bottom) return null;
        const heading = headingRef.current?.getBoundingClientRect();
        let place: HitPlace = { kind: "none" };
        const bounds = [...(rowsRef.current?.querySelectorAll<HTMLElement>("[data-row]") ?? [])].map((el) => {
          const r = el.getBoundingClientRect();
          return { key: el.dataset.row!, top: r.top, bottom: r.bottom };
        });
        const onRow = rowAtY(bounds, y);
        if (onRow) place = { kind: "row", ...onRow };
        else if (heading && y >= heading.top && y <= heading.bottom) place = { kind: "heading" };
        // Below the last drawn row is the list's end only when the last row is drawn.
        else if (bounds.length > 0 && y >= bounds.at(-1)!.bottom && toTheEnd) place = { kind: "below" };
        const spot = treeDropHit(tree, shownRows, place, item);
        if (!spot) return null;
        // Where the marker goes, measured now so drawing it reads no layout.
        const row = spot.rowKey === null ? null : rowsRef.current?.querySelector<HTMLElement>(`[data-row="${CSS.escape(spot.rowKey)}"]`);
        return { ...spot, top: row?.offsetTop ?? 0, height: row?.offsetHeight ?? 0 };
      },
      drop(spot, item) {
        void mover.move({ type: item.type, id: item.id }, spot.target, spot.into).then(() => openFolder(spot.target.parentId));
      },
      scroller: () => navRef.current,
    }),
    [mover, openFolder, targetId],
  );
  useEffect(() => registerDropTarget(target), [target]);

  const session = useStore(dragSession);
  const spot = session?.target === targetId ? (session.spot as MarkedSpot) : null;
  // Hovering "into" a closed folder opens it after a moment.
  const hoverFolder = spot?.marker === "into" && spot.target.parentId !== null && collapsed.has(spot.target.parentId) ? spot.target.parentId : null;
  useEffect(() => {
    if (hoverFolder === null) return;
    const timer = setTimeout(() => {
      openFolder(hoverFolder);
      requestAnimationFrame(refreshHit);
    }, HOVER_OPEN_MS);
    return () => clearTimeout(timer);
  }, [hoverFolder, openFolder]);
  // The dragged row fades while it is carried.
  const dragged = session ? `${session.item.type}:${session.item.id}` : null;
  useEffect(() => {
    if (dragged === null) return;
    const el = rowsRef.current?.querySelector(`[data-row="${CSS.escape(dragged)}"]`);
    el?.classList.add("notes-tree-dragged");
    return () => el?.classList.remove("notes-tree-dragged");
  }, [dragged]);

  const openRowMenu = (item: TreeItem) => {
    const trigger = rowsRef.current?.querySelector<HTMLButtonElement>(`[data-row="${CSS.escape(`${item.type}:${item.id}`)}"] .notes-tree-row-menu button`);
    trigger?.click();
  };
  const moveToMenu = (item: TreeItem): MenuItem[] => {
    const d = notesData(engine);
    const at = locateItem(d.tree, item);
    const leaveOut = new Set(item.type === "folder" ? [item.id] : []);
    const choices = folderChoices(d.tree, leaveOut);
    const go = (parentId: string | null) => () => {
      const list = item.type === "folder" ? foldersOf(d.tree, parentId) : notesOf(d.tree, parentId);
      void mover.move(item, { parentId, index: list?.length ?? 0 }, true).then(() => openFolder(parentId));
    };
    return [
      { heading: "Move to" },
      { label: "(no folder)", checked: at?.parentId === null, onSelect: go(null) },
      ...choices.map((c) => ({ label: `${"  ".repeat(c.depth)}${c.name}`, checked: at?.parentId === c.id, onSelect: go(c.id) })),
    ];
  };

  const moveItems = (item: TreeItem): MenuItem[] => {
    const shown = sortFolderTree(notesData(engine).tree, sorts.get(), (n) => notesData(engine).titles.get(n.id) ?? n.title);
    return [
      { label: "Move up", hint: shortcutLabel("notes.move-up"), disabled: positionBy(shown, item, -1) === null, onSelect: () => handlersRef.current?.moveBy(item, -1) },
      { label: "Move down", hint: shortcutLabel("notes.move-down"), disabled: positionBy(shown, item, 1) === null, onSelect: () => handlersRef.current?.moveBy(item, 1) },
    ];
  };

  const titleOf = (note: { id: string; title: string }) => {
    const shownTitle = notesData(engine).titles.get(note.id) ?? note.title;
    return shownTitle.trim() === "" ? UNTITLED : shownTitle;
  };

  const noteMenu = (noteId: string): MenuItem[] => {
    const note = notesData(engine).note(noteId);
    if (!note) return [];
    const item: TreeItem = { type: "note", id: noteId };
    const opens: MenuItem[] = phone
      ? [{ label: "Open in new pane", onSelect: () => open(noteId, "right") }]
      : [
          { label: "Open to the right", hint: isApple() ? "⌘-click" : "Ctrl+click", onSelect: () => open(noteId, "right") },
          { label: "Open below", hint: isApple() ? "⇧⌘-click" : "Ctrl+Shift+click", onSelect: () => open(noteId, "down") },
        ];
    return [
      ...opens,
      "separator",
      {
        label: "New note here",
        onSelect: () => {
          const d = notesData(engine);
          const siblings = notesOf(d.tree, note.folderId) ?? d.tree.notes;
          void (async () => {
            const id = await runUndoable(engine, "New note added", (view) => noteAfter(view, siblings, note, { title: uniqueTitle(d.notes, UNTITLED) }), {
              description: `Under ${note.title.trim() === "" ? UNTITLED : note.title}`,
            });
            open(id, "here", "title");
          })();
        },
      },
      {
        label: "Duplicate",
        disabled: bodies === null,
        onSelect: () => {
          if (!bodies) return;
          const lookup = (id: string) => {
            const task = liveTask(engine, id);
            return task && { title: task.title, done: task.done };
          };
          void duplicateNote(engine, bodies, note, lookup).then((made) => {
            if (made.ok) open(made.id, "here");
            else toast({ title: made.title, description: made.description });
          });
        },
      },
      isPinnedToHome(engine, noteId)
        ? { label: "Unpin from Home", onSelect: () => void runUndoable(engine, "Unpinned from Home", (view) => unpinNoteFromHome(view, noteId), { description: titleOf(note) }) }
        : { label: "Pin to Home", onSelect: () => void runUndoable(engine, "Pinned to Home", (view) => pinNoteToHome(view, noteId), { description: titleOf(note) }) },
      { label: "Rename", hint: "F2", onSelect: () => setEditing(`note:${noteId}`) },
      {
        label: note.isTemplate ? "Stop using as template" : "Use as template",
        onSelect: () => void engine.set(NOTE_TYPE, noteId, { is_template: !note.isTemplate }),
      },
      "separator",
      ...moveItems(item),
      ...moveToMenu(item),
      "separator",
      { label: "Delete", danger: true, onSelect: () => void deleteNoteFromWorkspace(engine, store, noteId, (id) => open(id, "here")) },
    ];
  };

  const folderMenu = (folderId: string): MenuItem[] => {
    const item: TreeItem = { type: "folder", id: folderId };
    return [
      { label: "New note", onSelect: () => newNote(folderId) },
      ...(newFromTemplate ? [{ label: "New note from template…", onSelect: () => newFromTemplate(folderId) }] : []),
      {
        label: "New folder",
        onSelect: () => {
          openFolder(folderId);
          setNewFolderIn(folderId);
        },
      },
      { label: "Rename", hint: "F2", onSelect: () => setEditing(`folder:${folderId}`) },
      "separator",
      ...moveItems(item),
      ...moveToMenu(item),
      "separator",
      { label: "Delete", danger: true, onSelect: () => void deleteFolderFromWorkspace(engine, store, folderId) },
    ];
  };

  const handlers: RowHandlers = {
    open: (noteId, placement) => open(noteId, placement),
    toggle: (id) => updateCollapsed((s) => void (s.has(id) ? s.delete(id) : s.add(id))),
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
    menu: (item) => (item.type === "note" ? noteMenu(item.id) : folderMenu(item.id)),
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
      startRename: (...a) => handlersRef.current!.startRename(...a),
      finishRename: (...a) => handlersRef.current!.finishRename(...a),
      moveBy: (...a) => handlersRef.current!.moveBy(...a),
      menu: (...a) => handlersRef.current!.menu(...a),
      press: (...a) => handlersRef.current!.press(...a),
      contextMenu: (...a) => handlersRef.current!.contextMenu(...a),
    }),
    [],
  );

  // A row that takes the focus after a move is scrolled into the drawn rows first.
  useLayoutEffect(() => {
    const nav = navRef.current;
    if (focusKey === null || !windowed || !nav) return;
    const index = rows.findIndex((r) => r.key === focusKey);
    const view = viewPlace();
    if (index < 0 || !view) return;
    const top = scrollToRow(index, view);
    if (top === null) return;
    nav.scrollTop = top;
    redraw();
    // Only a new focus target scrolls; the rows moving under it don't.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [focusKey]);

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
        <IconButton icon="plus" size="sm" label="New note" onClick={() => newNote(null)} />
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
          {start > 0 && <div aria-hidden className="notes-tree-spacer" style={{ height: start * drawn.rowHeight }} />}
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
          {end < rows.length && <div aria-hidden className="notes-tree-spacer" style={{ height: (rows.length - end) * drawn.rowHeight }} />}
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

/** A spot with its row's place within the rows, measured when the spot was found. */
type MarkedSpot = TreeDropSpot & { top: number; height: number };

/** The line between rows, or the outline of the folder row a drop goes into. */
function DropMarker({ spot }: { spot: MarkedSpot }) {
  const { top, height } = spot;
  if (spot.marker === "into") {
    return <div className="notes-tree-drop-outline" aria-hidden style={{ top, height }} />;
  }
  const y = spot.marker === "before" ? top : top + height;
  return <div className="notes-tree-drop-line" aria-hidden style={{ top: y - 1, left: 8 + 16 * spot.depth }} />;
}
