// New notes from anywhere in the app (the palette, the new-note key): a
// blank note opens in the notes workspace with its title focused; "New note
// from template…" asks for the template first, then opens the note made.
import { useNavigate, type NavigateFunction } from "react-router";
import { useEngine } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { createStore, useStore } from "../../../../lib/store";
import { createNote } from "../../model/create";
import { notesData } from "../../model/data";
import { notePath } from "../../model/panes/routeSync";
import { routineNoteFolder } from "../../model/templates/routineNotes";
import { UNTITLED, uniqueTitle } from "../../model/titles";
import { NewFromTemplateDialog } from "./NewFromTemplateDialog";

const request = createStore<{ folderId: string | null } | null>(null);

/** Opens the template chooser; the note made opens in the notes workspace. */
export function openNewFromTemplate(folderId: string | null = null): void {
  request.set({ folderId });
}

/** Makes an "Untitled" note in the folder (else where new notes go) and opens it with its title focused. */
export async function newNoteAnywhere(engine: RecordEngine, navigate: NavigateFunction, folderId: string | null = null): Promise<string> {
  const data = notesData(engine);
  const folder = folderId ?? routineNoteFolder(engine, null, null);
  const node = folder !== null ? data.tree.nodes.get(folder) : undefined;
  const id = await createNote(engine, uniqueTitle(data.notes, UNTITLED), node ? folder : null, node ? node.notes : data.tree.notes);
  await navigate(notePath(id), { state: { focusTitle: true } });
  return id;
}

/** The one chooser for templates opened from outside the notes list. */
export function NewNoteHost() {
  const open = useStore(request);
  const engine = useEngine();
  const navigate = useNavigate();
  if (!open) return null;
  return (
    <NewFromTemplateDialog
      folderId={open.folderId ?? routineNoteFolder(engine, null, null)}
      onClose={() => request.set(null)}
      onMade={(id, focus) => void navigate(notePath(id), { state: focus === "body" ? { focusBody: true } : { focusTitle: true } })}
      newBlank={(folder) => void newNoteAnywhere(engine, navigate, folder)}
    />
  );
}
