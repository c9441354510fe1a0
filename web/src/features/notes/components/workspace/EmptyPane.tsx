// A pane with no note: ways to make one, the command key to find one, and
// the notes opened most recently that are still there.
import type { MouseEvent } from "react";
import { isApple } from "../../../../lib/keymap";
import { Button } from "../../../../ui/Button";
import { EmptyState } from "../../../../ui/EmptyState";
import { Kbd } from "../../../../ui/Kbd";

export interface EmptyPaneProps {
  /** Panes on the page; one pane offers templates, several offer closing this one. */
  several: boolean;
  recent: readonly { id: string; title: string }[];
  newNote(): void;
  fromTemplate(): void;
  close(): void;
  openNote(noteId: string, e: MouseEvent): void;
}

export function EmptyPane({ several, recent, newNote, fromTemplate, close, openNote }: EmptyPaneProps) {
  return (
    <EmptyState
      icon="note"
      title={several ? "No note in this pane" : "No note open"}
      hint={
        <>
          Pick one from the list, or press <Kbd>{isApple() ? "⌘" : "Ctrl"}</Kbd> <Kbd>K</Kbd> to find or create one.
        </>
      }
      action={
        <div className="notes-empty-pane">
          <div className="notes-empty-pane-buttons">
            <Button onClick={newNote}>New note</Button>
            {several ? (
              <Button variant="secondary" onClick={close}>
                Close pane
              </Button>
            ) : (
              <Button variant="secondary" onClick={fromTemplate}>
                From template…
              </Button>
            )}
          </div>
          {recent.length > 0 && (
            <section className="notes-empty-pane-recent" aria-label="Recent notes">
              <h2>Recent notes</h2>
              <ul>
                {recent.map((note) => (
                  <li key={note.id}>
                    <button type="button" dir="auto" onClick={(e) => openNote(note.id, e)}>
                      {note.title}
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          )}
        </div>
      }
    />
  );
}
