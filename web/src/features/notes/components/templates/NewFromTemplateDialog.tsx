// "New note from template": pick a template (or a blank note); the note is
// made on the service and opens with the cursor in its text.
import { useState } from "react";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { noteFromTemplateCall } from "../../../../core/bodies/noteMaker";
import { errorText } from "../../../../lib/errorText";
import { Button } from "../../../../ui/Button";
import { Dialog } from "../../../../ui/Dialog";
import { noteFromTemplate, type TemplateTask } from "../../model/templates/fromTemplate";
import type { PickerEntry } from "../../model/templates/picker";
import { TemplatePicker } from "../pickers/TemplatePicker";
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
  const [state, setState] = useState<{ kind: "pick" } | { kind: "busy" } | { kind: "offline" } | { kind: "failed"; message: string }>({ kind: "pick" });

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
  const choose = (entry: PickerEntry) => {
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
            <TemplatePicker withBlank onPick={choose} />
          </>
        )}
      </div>
    </Dialog>
  );
}
