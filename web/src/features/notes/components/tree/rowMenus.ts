// The menus of the notes list's rows: for a note, opening it in a pane, a
// new note after it, duplicating, pinning to Home, renaming, using it as a
// template, moving and deleting; for a folder, new notes and folders in it,
// renaming, moving and deleting.
import type { RecordEngine } from "../../../../core/data/engine";
import type { DocSync } from "../../../../core/bodies/docSync";
import { runUndoable } from "../../../../core/data/undo";
import { isApple, shortcutLabel } from "../../../../lib/keymap";
import type { MenuItem } from "../../../../ui/menuItems";
import { toast } from "../../../../ui/toast";
import { liveTask } from "../../../tasks";
import { notesData } from "../../model/data";
import { foldersOf, locateItem, notesOf, positionBy, type TreeItem } from "../../model/moves";
import type { Placement } from "../../model/panes/open";
import type { PaneStore } from "../../model/panes/store";
import { UNTITLED, uniqueTitle } from "../../model/titles";
import { sortFolderTree, type TreeSort } from "../../model/tree";
import { duplicateNote, noteAfter } from "../../model/treeView/duplicate";
import type { TreeMover } from "../../model/treeView/moveQueue";
import { folderChoices, folderIndent } from "../../model/treeView/rows";
import { NOTE_TYPE } from "../../model/views";
import type { HomePins } from "../homePins";
import { routedNote } from "../workspace/paneStore";
import { deleteFolderFromWorkspace, deleteNoteFromWorkspace } from "./deleting";

export interface RowMenuInput {
  engine: RecordEngine;
  /** Absent where no note bodies are open: no duplicating then. */
  bodies: DocSync | null;
  store: PaneStore;
  phone: boolean;
  /** Home's pinning, when the app hands it in. */
  pins: HomePins | null;
  mover: TreeMover;
  sort: () => TreeSort;
  open(noteId: string, placement: Placement, focus?: "title" | "body"): void;
  newNote(folderId: string | null): void;
  newFromTemplate?: (folderId: string | null) => void;
  openFolder(id: string | null): void;
  startRename(key: string): void;
  newFolderIn(folderId: string): void;
  moveBy(item: TreeItem, distance: 1 | -1): void;
}

export function rowMenus({ engine, bodies, store, phone, pins, mover, sort, open, newNote, newFromTemplate, openFolder, startRename, newFolderIn, moveBy }: RowMenuInput) {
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
      ...choices.map((c) => ({ label: `${folderIndent(c.depth)}${c.name}`, checked: at?.parentId === c.id, onSelect: go(c.id) })),
    ];
  };

  const moveItems = (item: TreeItem): MenuItem[] => {
    const shown = sortFolderTree(notesData(engine).tree, sort(), (n) => notesData(engine).titles.get(n.id) ?? n.title);
    return [
      { label: "Move up", hint: shortcutLabel("notes.move-up"), disabled: positionBy(shown, item, -1) === null, onSelect: () => moveBy(item, -1) },
      { label: "Move down", hint: shortcutLabel("notes.move-down"), disabled: positionBy(shown, item, 1) === null, onSelect: () => moveBy(item, 1) },
    ];
  };

  const titleOf = (note: { id: string; title: string }) => {
    const shownTitle = notesData(engine).titles.get(note.id) ?? note.title;
    return shownTitle.trim() === "" ? UNTITLED : shownTitle;
  };

  const pinItem = (home: HomePins, noteId: string, title: string): MenuItem =>
    home.isPinned(engine, noteId)
      ? { label: "Unpin from Home", onSelect: () => void runUndoable(engine, "Unpinned from Home", (view) => home.unpin(view, noteId), { description: title }) }
      : { label: "Pin to Home", onSelect: () => void runUndoable(engine, "Pinned to Home", (view) => home.pin(view, noteId), { description: title }) };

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
            let made: string | null = null;
            made = await runUndoable(engine, "New note added", (view) => noteAfter(view, siblings, note, { title: uniqueTitle(d.notes, UNTITLED) }), {
              description: `Under ${note.title.trim() === "" ? UNTITLED : note.title}`,
              // Still looking at the note that goes: back to the one it was made after.
              onUndo: () => {
                if (made !== null && routedNote.get() === made) open(note.id, "here");
              },
            });
            open(made, "here", "title");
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
      ...(pins ? [pinItem(pins, noteId, titleOf(note))] : []),
      { label: "Rename", hint: "F2", onSelect: () => startRename(`note:${noteId}`) },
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
          newFolderIn(folderId);
        },
      },
      { label: "Rename", hint: "F2", onSelect: () => startRename(`folder:${folderId}`) },
      "separator",
      ...moveItems(item),
      ...moveToMenu(item),
      "separator",
      { label: "Delete", danger: true, onSelect: () => void deleteFolderFromWorkspace(engine, store, folderId, (id) => open(id, "here")) },
    ];
  };

  return { noteMenu, folderMenu };
}
