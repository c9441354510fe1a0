// The notes list beside the panes: folders and notes in their order, the
// active pane's note marked. A click opens here; with Ctrl or Cmd in a new
// pane (with Shift below).
import { memo } from "react";
import { Link } from "react-router";
import { Button } from "../../../../ui/Button";
import { EmptyState } from "../../../../ui/EmptyState";
import type { FolderNode, FolderTree } from "../../model/tree";
import type { NoteView } from "../../model/views";
import { clickPlacement, type Placement } from "../../model/panes/open";
import { notePath } from "../../model/panes/routeSync";

export interface NoteListProps {
  tree: FolderTree;
  titles: ReadonlyMap<string, string>;
  activeNote: string | null;
  onOpen: (noteId: string, placement: Placement) => void;
  onNewNote: () => void;
}

export function NoteList({ tree, titles, activeNote, onOpen, onNewNote }: NoteListProps) {
  const empty = tree.folders.length === 0 && tree.notes.length === 0;
  return (
    <nav className="notes-list" aria-label="Notes">
      <div className="notes-list-header">
        <h1>Notes</h1>
        <Button size="sm" icon="plus" onClick={onNewNote}>
          New note
        </Button>
      </div>
      {empty ? (
        <EmptyState compact title="No notes yet" action={<Button onClick={onNewNote}>New note</Button>} />
      ) : (
        <ul className="notes-list-rows">
          {tree.folders.map((f) => (
            <FolderRows key={f.folder.id} node={f} titles={titles} activeNote={activeNote} onOpen={onOpen} />
          ))}
          {tree.notes.map((n) => (
            <NoteRow key={n.id} note={n} depth={0} title={titles.get(n.id) ?? n.title} active={n.id === activeNote} onOpen={onOpen} />
          ))}
        </ul>
      )}
    </nav>
  );
}

function FolderRows({ node, titles, activeNote, onOpen }: { node: FolderNode; titles: ReadonlyMap<string, string>; activeNote: string | null; onOpen: NoteListProps["onOpen"] }) {
  return (
    <li>
      <div className="notes-list-folder" style={{ paddingLeft: 8 + 16 * node.depth }}>
        {node.folder.name.trim() || "Folder"}
      </div>
      <ul className="notes-list-rows">
        {node.folders.map((f) => (
          <FolderRows key={f.folder.id} node={f} titles={titles} activeNote={activeNote} onOpen={onOpen} />
        ))}
        {node.notes.map((n) => (
          <NoteRow key={n.id} note={n} depth={node.depth + 1} title={titles.get(n.id) ?? n.title} active={n.id === activeNote} onOpen={onOpen} />
        ))}
      </ul>
    </li>
  );
}

// A row redraws only when its own inputs change, not on every keystroke in an open note.
const NoteRow = memo(function NoteRow({ note, depth, title, active, onOpen }: { note: NoteView; depth: number; title: string; active: boolean; onOpen: NoteListProps["onOpen"] }) {
  return (
    <li>
      <Link
        to={notePath(note.id)}
        className="notes-list-row"
        aria-current={active ? "page" : undefined}
        data-note-row={note.id}
        style={{ paddingLeft: 8 + 16 * depth }}
        onClick={(e) => {
          const placement = clickPlacement(e);
          if (!placement) return;
          e.preventDefault();
          onOpen(note.id, placement);
        }}
      >
        {title.trim() === "" ? <span className="opacity-60">Untitled</span> : title}
      </Link>
    </li>
  );
});
