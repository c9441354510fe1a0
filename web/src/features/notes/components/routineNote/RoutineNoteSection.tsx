// The note of a routine's occurrence in the task detail: the note itself,
// inline and at the day's section, once this device has it; else a box that
// opens it (asking the service to make the day's section or note).
import { lazy, Suspense, useState } from "react";
import { Link, useNavigate } from "react-router";
import { useAttachments } from "../../../../bindings/attachmentsContext";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { logHeadingCall, noteFromTemplateCall } from "../../../../core/bodies/noteMaker";
import { Button } from "../../../../ui/Button";
import { SkeletonLines } from "../../../../ui/Skeleton";
import { toast } from "../../../../ui/toast";
import { openTask, type Routine, type Task } from "../../../tasks";
import { notesData } from "../../model/data";
import { notePath } from "../../model/panes/routeSync";
import {
  anchorText,
  createSharedRoutineNote,
  knownRoutineNote,
  openRoutineNote,
  routineNoteBox,
  setSharedRoutineNote,
  sharedNoteTitle,
  type RoutineNoteContext,
} from "../../model/templates/routineNotes";
import { seemsOnline } from "../../model/templates/seed";
import { uniqueTitle } from "../../model/titles";
import { NotePicker } from "../pickers/NotePicker";
import { paneEditorContext } from "../workspace/editorContext";
import "../taskNote/taskNote.css";
import "./routineNote.css";
import { useNoteDoc } from "../notePage/useNoteDoc";

const NoteEditor = lazy(() => import("../../editor/NoteEditor").then((m) => ({ default: m.NoteEditor })));

export interface RoutineNoteSectionProps {
  task: Task;
  routine: Routine;
  /** The occurrence's date. */
  date: string;
  variant: "modal" | "page";
}

type BoxState = "idle" | "busy" | "offline" | "pick";

export function RoutineNoteSection({ task, routine, date, variant }: RoutineNoteSectionProps) {
  const engine = useEngine();
  const bodies = useBodies();
  const [opened, setOpened] = useState<{ noteId: string; anchor: string | null } | null>(null);
  const [box, setBox] = useState<BoxState>("idle");
  const texts = routineNoteBox(routine, date);
  if (!texts) return null;

  const known = knownRoutineNote(engine, (id) => bodies.text(id), routine, date);
  // A note opened a moment ago shows at once, before its body (and the day's heading) arrives.
  const shown = known ?? (opened && notesData(engine).note(opened.noteId) ? opened : null);
  if (shown) return <RoutineNoteCard noteId={shown.noteId} anchor={shown.anchor} variant={variant} />;

  const ctx: RoutineNoteContext = {
    engine,
    bodies,
    makeNote: noteFromTemplateCall(engine),
    logHeading: logHeadingCall(engine),
    online: () => seemsOnline(engine),
  };
  const open = () => {
    setBox("busy");
    void openRoutineNote(ctx, routine, date, task.virtual ? null : task.id).then((result) => {
      switch (result.kind) {
        case "note":
          setOpened({ noteId: result.noteId, anchor: result.anchor });
          setBox("idle");
          return;
        case "pick":
          return setBox("pick");
        case "offline":
          return setBox("offline");
        case "missing":
          toast({ title: "The note is in the trash", description: "Restore it from the Trash to use it here." });
          return setBox("idle");
        case "error":
          toast({ title: "Couldn’t open the note", description: result.message, tone: "danger" });
          return setBox("idle");
        default:
          return setBox("idle");
      }
    });
  };
  const failed = (error: unknown) => toast({ title: "Couldn’t open the note", description: error instanceof Error ? error.message : String(error), tone: "danger" });
  const showNote = (noteId: string) => {
    setBox("idle");
    setOpened({ noteId, anchor: null });
  };

  return (
    <div className="task-note__box" aria-label="Routine note">
      <p>{box === "offline" ? "Opens when you’re online" : texts.text}</p>
      {box === "offline" && <p className="task-note__muted">This note is made on the server, so it’s the same on every device.</p>}
      {box === "pick" ? (
        <NotePicker
          placeholder="Find a note for every occurrence…"
          onPick={(note) => void setSharedRoutineNote(engine, routine.id, note.id).then(() => showNote(note.id), failed)}
          onCancel={() => setBox("idle")}
          extra={{
            label: `Create “${uniqueTitle(notesData(engine).notes, sharedNoteTitle(routine))}”`,
            run: () => void createSharedRoutineNote(engine, routine).then(showNote, failed),
          }}
        />
      ) : (
        <div className="task-note__actions">
          <Button size="sm" disabled={box === "busy"} onClick={open}>
            {box === "busy" ? "Opening…" : box === "offline" ? "Try again" : texts.button}
          </Button>
        </div>
      )}
    </div>
  );
}

function RoutineNoteCard({ noteId, anchor, variant }: { noteId: string; anchor: string | null; variant: "modal" | "page" }) {
  const engine = useEngine();
  const bodies = useBodies(false);
  const attachments = useAttachments();
  const navigate = useNavigate();
  const doc = useNoteDoc(bodies, noteId);
  const note = notesData(engine).note(noteId);
  const ctx = {
    ...paneEditorContext(engine, noteId, note?.folderId ?? null, attachments, (target) => void navigate(notePath(target.id))),
    openTask,
  };
  return (
    <section className="routine-note__card" aria-label="Routine note">
      <div className="routine-note__head">
        <span className="routine-note__title" dir="auto">{note?.title.trim() || "Untitled"}</span>
        {anchor !== null && <span className="routine-note__anchor">{anchorText(anchor)}</span>}
        <Link className="routine-note__open task-note__open" to={notePath(noteId)} state={anchor !== null ? { reveal: anchor } : undefined}>
          Open note
        </Link>
      </div>
      {doc ? (
        <Suspense fallback={<SkeletonLines n={4} />}>
          <NoteEditor
            doc={doc}
            ctx={ctx}
            version={notesData(engine)}
            reveal={anchor !== null ? { anchor, focus: false } : null}
            className={`task-note__editor task-note__editor--${variant}`}
          />
        </Suspense>
      ) : (
        <SkeletonLines n={4} />
      )}
    </section>
  );
}
