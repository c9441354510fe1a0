// A note's header in its pane: the folder it is in, the view and layout
// menu (one pane) and the note's own options.
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { noteFromTemplateCall } from "../../../../core/bodies/noteMaker";
import { errorText } from "../../../../lib/errorText";
import { toast } from "../../../../ui/toast";
import { useRef } from "react";
import { Button, IconButton } from "../../../../ui/Button";
import { Tooltip } from "../../../../ui/Tooltip";
import { runUndoable } from "../../../../core/data/undo";
import { useNavigate } from "react-router";
import { defaultNoteFolder } from "../../model/settings";
import { noteFromTemplate } from "../../model/templates/fromTemplate";
import { Menu } from "../../../../ui/Menu";
import type { MenuItem } from "../../../../ui/menuItems";
import { notesData } from "../../model/data";
import type { PaneStore } from "../../model/panes/store";
import { applyTreeWrites, moveTreeItem, notesOf } from "../../model/moves";
import { folderChoices, folderChooserLabel } from "../../model/treeView/rows";
import { NOTE_TYPE, type NoteView } from "../../model/views";
import { deleteNoteFromWorkspace } from "../tree/deleting";
import { useHomePins } from "../homePins";

export interface NoteHeaderProps {
  note: NoteView;
  store: PaneStore;
  /** The pane menu when the note header carries it (one pane on the desktop, every pane on a phone), else null. */
  paneMenu: { label: string; items: () => MenuItem[] } | null;
  goToNote: (noteId: string, focusBody?: boolean) => void;
  /** Attaches chosen files; "loading" while the body is not there yet; null where the header offers none. */
  attach: ((files: readonly File[]) => void) | "loading" | null;
}

export function NoteHeader({ note, store, paneMenu, goToNote, attach }: NoteHeaderProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const engine = useEngine();
  const bodies = useBodies(false);
  const pins = useHomePins();
  const data = notesData(engine);
  const choices = folderChoices(data.tree);
  const inFolder = note.folderId !== null && data.tree.nodes.has(note.folderId) ? note.folderId : "";

  const moveTo = (folderId: string | null) => {
    const d = notesData(engine);
    const writes = moveTreeItem(d.tree, { type: "note", id: note.id }, { parentId: folderId, index: notesOf(d.tree, folderId)?.length ?? 0 });
    if (writes) void applyTreeWrites(engine, writes);
  };

  const fromThisTemplate = () => {
    if (!navigator.onLine) {
      toast({ title: "Templates need a connection", description: "Try again when you’re online, or start a blank note." });
      return;
    }
    noteFromTemplate(engine, bodies, noteFromTemplateCall(engine), note, defaultNoteFolder(engine)).then(
      (id) => goToNote(id, true),
      (error: unknown) => toast({ title: "Couldn’t make the note", description: errorText(error), tone: "danger" }),
    );
  };

  const navigate = useNavigate();
  const pinned = pins?.isPinned(engine, note.id) ?? false;
  const togglePin = () => {
    if (!pins) return;
    // Pinning shows at once on Home; unpinning can be undone.
    if (!pinned) return void pins.pin(engine, note.id);
    void runUndoable(engine, "Unpinned from Home", (view) => pins.unpin(view, note.id), { description: note.title.trim() || "Untitled" });
  };

  const options: MenuItem[] = [
    {
      label: "Show in graph",
      icon: "graph",
      onSelect: () => void navigate(`/graph?${new URLSearchParams({ root: note.id, scope: "local" }).toString()}`),
    },
    ...(note.isTemplate ? [{ label: "New note from this template", onSelect: fromThisTemplate }] : []),
    {
      label: note.isTemplate ? "Stop using as template" : "Use as template",
      onSelect: () => void engine.set(NOTE_TYPE, note.id, { is_template: !note.isTemplate }),
    },
    "separator",
    { label: "Delete note", danger: true, onSelect: () => void deleteNoteFromWorkspace(engine, store, note.id, goToNote) },
  ];

  return (
    <div className="note-header">
      <select
        className="note-header-folder"
        aria-label="Folder"
        value={inFolder}
        onChange={(e) => moveTo(e.target.value === "" ? null : e.target.value)}
      >
        <option value="">{folderChooserLabel(null)}</option>
        {choices.map((c) => (
          <option key={c.id} value={c.id}>
            {folderChooserLabel(c)}
          </option>
        ))}
      </select>
      <span className="note-header-space" />
      {attach !== null && (
        <>
          <IconButton
            icon="attach"
            size="sm"
            label="Attach files (or paste / drop them into the note)"
            disabled={attach === "loading"}
            onClick={() => fileInput.current?.click()}
          />
          <input
            ref={fileInput}
            type="file"
            multiple
            hidden
            onChange={(e) => {
              const chosen = [...(e.target.files ?? [])];
              e.target.value = "";
              if (chosen.length > 0 && typeof attach === "function") attach(chosen);
            }}
          />
        </>
      )}
      {pins && (
        <Tooltip label={pinned ? "Shown on the home page — click to unpin" : "Show this note on the home page"}>
          <Button size="sm" variant={pinned ? "secondary" : "ghost"} icon="pin" aria-pressed={pinned} onClick={togglePin}>
            {pinned ? "Pinned" : "Pin"}
          </Button>
        </Tooltip>
      )}
      {paneMenu && <Menu label={paneMenu.label} size="sm" items={paneMenu.items()} />}
      <Menu label="Note options" size="sm" items={options} />
    </div>
  );
}
