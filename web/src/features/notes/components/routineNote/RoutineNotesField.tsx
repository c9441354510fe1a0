// The routine editor's "Notes": how occurrences get their notes, and the
// note, template and folder that go with the chosen way.
import { useState } from "react";
import { useEngine } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { Field, Select } from "../../../../ui/Input";
import { toast } from "../../../../ui/toast";
import { errorText } from "../../../../lib/errorText";
import type { RoutineNotesFieldProps } from "../../../tasks";
import { notesData } from "../../model/data";
import { createRoutineNote, ROUTINE_NOTE_MODES, sharedNoteTitle, type RoutineNoteMode } from "../../model/templates/routineNotes";
import { uniqueTitle } from "../../model/titles";
import { NotePicker } from "../pickers/NotePicker";
import { NotesFolderChooser } from "../pickers/NotesFolderChooser";
import { TemplatePicker } from "../pickers/TemplatePicker";
import "./routineNote.css";

export function RoutineNotesField({ draft, onChange }: RoutineNotesFieldProps) {
  const engine = useEngine();
  const data = notesData(engine);
  const [picking, setPicking] = useState(false);
  const mode = ROUTINE_NOTE_MODES.find((m) => m.value === draft.noteMode) ?? ROUTINE_NOTE_MODES[0]!;
  const titleOf = (id: string): string | null => {
    const note = data.note(id);
    return note ? (data.titles.get(id) ?? note.title) || "Untitled" : null;
  };

  return (
    <section className="routine-notes" aria-label="Notes">
      <Field label="Notes for each occurrence">
        <Select
          aria-label="Notes for each occurrence"
          value={draft.noteMode}
          onChange={(e) => {
            setPicking(false);
            onChange({ noteMode: e.currentTarget.value as RoutineNoteMode });
          }}
        >
          {ROUTINE_NOTE_MODES.map((m) => (
            <option key={m.value} value={m.value}>
              {m.label}
            </option>
          ))}
        </Select>
      </Field>
      <span className="routine-notes__hint">{mode.detail}</span>
      {(draft.noteMode === "shared" || draft.noteMode === "log") && (
        <div className="routine-notes__row">
          <span>
            {draft.noteId !== null
              ? (titleOf(draft.noteId) ?? "A note")
              : draft.noteMode === "log"
                ? "Made on first use"
                : "None yet: picked or made on first open"}
          </span>
          {!picking && (
            <Button size="sm" variant="ghost" onClick={() => setPicking(true)}>
              {draft.noteId !== null ? "Change…" : "Pick a note…"}
            </Button>
          )}
        </div>
      )}
      {picking && (draft.noteMode === "shared" || draft.noteMode === "log") && (
        <NotePicker
          onPick={(note) => {
            setPicking(false);
            onChange({ noteId: note.id });
          }}
          onCancel={() => setPicking(false)}
          extra={{
            label: `Create “${uniqueTitle(data.notes, sharedNoteTitle(draft))}”`,
            run: () => {
              setPicking(false);
              createRoutineNote(engine, draft).then(
                (noteId) => onChange({ noteId }),
                (error: unknown) => toast({ title: "Couldn’t make the note", description: errorText(error), tone: "danger" }),
              );
            },
          }}
        />
      )}
      {draft.noteMode === "each" && (
        <>
          <div className="routine-notes__row">
            <span>Template: {draft.templateNoteId !== null ? (titleOf(draft.templateNoteId) ?? "A note") : "Blank note"}</span>
            {!picking && (
              <Button size="sm" variant="ghost" onClick={() => setPicking(true)}>
                Change…
              </Button>
            )}
          </div>
          {picking && (
            <div className="routine-notes__picker">
              <TemplatePicker
                withBlank
                current={draft.templateNoteId}
                onPick={(entry) => {
                  setPicking(false);
                  onChange({ templateNoteId: entry.kind === "blank" ? null : entry.note.id });
                }}
                onCancel={() => setPicking(false)}
              />
            </div>
          )}
          <Field label="Notes folder">
            <NotesFolderChooser value={draft.notesFolderId} onChange={(notesFolderId) => onChange({ notesFolderId })} emptyText="The project’s folder (or the default)" />
          </Field>
        </>
      )}
    </section>
  );
}
