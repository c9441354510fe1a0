// "New note from template": pick a template (or a blank note); the note is
// made on the service and opens with the cursor in its text.
import { useState } from "react";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { noteFromTemplateCall } from "../../../../core/bodies/noteMaker";
import { errorText } from "../../../../lib/errorText";
import { Button } from "../../../../ui/Button";
import { Dialog } from "../../../../ui/Dialog";
import { notesData } from "../../model/data";
import { folderPathNames } from "../../model/treeView/rows";
import { noteFromTemplate, type TemplateTask } from "../../model/templates/fromTemplate";
import { pickerEntries, type PickerEntry } from "../../model/templates/picker";
import type { NoteView } from "../../model/views";
import "./templates.css";

const OFFLINE = "Templates need a connection: the note is made on the server, so two devices can't each make their own copy.";

export interface NewFromTemplateDialogProps {
  folderId: string | null;
  onClose: () => void;
  /** Opens the made note: with the cursor in the body, or the title focused for a blank one. */
  onMade: (noteId: string, focus: "body" | "title") => void;
  newBlank: (folderId: string | null) => void;
  /** The task the note is made for, when there is one. */
  task?: TemplateTask;
}

export function NewFromTemplateDialog({ folderId, onClose, onMade, newBlank, task }: NewFromTemplateDialogProps) {
  const engine = useEngine();
  const bodies = useBodies(false);
  const data = notesData(engine);
  const [query, setQuery] = useState("");
  const [picked, setPicked] = useState({ query: "", index: 0 });
  const [state, setState] = useState<{ kind: "pick" } | { kind: "busy" } | { kind: "offline" } | { kind: "failed"; message: string }>({ kind: "pick" });
  const entries = pickerEntries(data.notes, data.titles, query, true);
  const index = picked.query === query ? Math.min(picked.index, entries.length - 1) : 0;

  const make = (template: NoteView) => {
    if (!navigator.onLine) return setState({ kind: "offline" });
    setState({ kind: "busy" });
    noteFromTemplate(engine, bodies, noteFromTemplateCall(engine), template, folderId, undefined, task).then(
      (id) => {
        onClose();
        onMade(id, "body");
      },
      (error: unknown) => setState(error instanceof TypeError ? { kind: "offline" } : { kind: "failed", message: errorText(error) }),
    );
  };
  const choose = (entry: PickerEntry | undefined) => {
    if (!entry) return;
    if (entry.kind === "blank") {
      onClose();
      newBlank(folderId);
    } else make(entry.note);
  };

  return (
    <Dialog label="New note from template" onClose={onClose} size="sm">
      <div className="template-dialog">
        <h2>New note from template</h2>
        {state.kind === "offline" ? (
          <>
            <p>{OFFLINE}</p>
            <div className="template-dialog-buttons">
              <Button variant="ghost" onClick={onClose}>
                Cancel
              </Button>
              <Button onClick={() => choose({ kind: "blank" })}>Create a blank note instead</Button>
            </div>
          </>
        ) : state.kind === "busy" ? (
          <p>Making the note…</p>
        ) : (
          <>
            {state.kind === "failed" && <p role="alert">Couldn't make the note: {state.message}</p>}
            <input
              autoFocus
              className="template-dialog-search"
              placeholder="Find a template…"
              aria-label="Find a template…"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
              onKeyDown={(e) => {
                const n = entries.length;
                if (n > 0 && (e.key === "ArrowDown" || e.key === "ArrowUp")) {
                  e.preventDefault();
                  setPicked({ query, index: (index + (e.key === "ArrowDown" ? 1 : n - 1)) % n });
                } else if (e.key === "Enter") {
                  e.preventDefault();
                  choose(entries[index]);
                }
              }}
            />
            {entries.length === 0 ? (
              <p className="template-dialog-empty">
                {navigator.onLine ? "No matching templates. Make any note one with “Use as template”." : "Templates need a connection."}
              </p>
            ) : (
              <ul className="template-dialog-list" role="listbox" aria-label="Templates">
                {entries.map((entry, i) => (
                  <li
                    key={entry.kind === "blank" ? "blank" : entry.note.id}
                    role="option"
                    aria-selected={i === index}
                    className={i === index ? "template-dialog-on" : undefined}
                    onClick={() => choose(entry)}
                  >
                    {entry.kind === "blank" ? (
                      "Blank note"
                    ) : (
                      <>
                        <span>{entry.title}</span>
                        <span className="template-dialog-detail">{folderPathNames(data.tree, entry.note.folderId).at(-1) ?? ""}</span>
                      </>
                    )}
                  </li>
                ))}
              </ul>
            )}
          </>
        )}
      </div>
    </Dialog>
  );
}
