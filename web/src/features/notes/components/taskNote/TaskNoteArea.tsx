// The note area of the task detail: the task's linked note with its title
// and editor inline, or the ways to link one or make one.
import { lazy, Suspense, useEffect, useLayoutEffect, useRef, useState } from "react";
import { Link, useNavigate } from "react-router";
import type * as Y from "yjs";
import { useAttachments } from "../../../../bindings/attachmentsContext";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { useOnline } from "../../../../bindings/env";
import { errorText } from "../../../../lib/errorText";
import { Button } from "../../../../ui/Button";
import { SkeletonLines } from "../../../../ui/Skeleton";
import { toast } from "../../../../ui/toast";
import { openTask, routineOf, type TaskNoteAreaProps } from "../../../tasks";
import { notesData } from "../../model/data";
import { notePath } from "../../model/panes/routeSync";
import { renameNoteWithLinks } from "../../model/rename";
import { createBlankTaskNote, linkTaskNote, taskNoteFolder, taskNoteState, taskProjectName } from "../../model/taskNote";
import type { NoteView } from "../../model/views";
import { NewFromTemplateDialog } from "../templates/NewFromTemplateDialog";
import { NotePicker } from "../pickers/NotePicker";
import { RoutineNoteSection } from "../routineNote/RoutineNoteSection";
import { occurrenceNoteId } from "../../model/templates/routineIds";
import { paneEditorContext } from "../workspace/editorContext";
import "./taskNote.css";

// The detail is part of the app's first chunk; CodeMirror loads when a linked note is shown.
const NoteEditor = lazy(() => import("../../editor/NoteEditor").then((m) => ({ default: m.NoteEditor })));

const failed = (what: string) => (error: unknown) => toast({ title: `Couldn’t ${what}`, description: errorText(error), tone: "danger" });

export function TaskNoteArea({ task, variant }: TaskNoteAreaProps) {
  const engine = useEngine();
  const state = taskNoteState(engine, task.noteId);
  // A routine's occurrences get their notes from the routine, unless one was linked by hand.
  const routine = task.routineId !== null ? routineOf(engine, task) : undefined;
  const date = task.occurrence ?? task.due;
  if (routine && routine.noteMode !== "none" && date !== null && (state.kind === "none" || task.noteId === occurrenceNoteId(routine.id, date))) {
    return (
      <section className="task-note" aria-label="Note">
        <RoutineNoteSection task={task} routine={routine} date={date} variant={variant} />
      </section>
    );
  }
  if (task.virtual) return null;
  const unlink = () => linkTaskNote(engine, task.id, null).catch(failed("unlink the note"));

  return (
    <section className="task-note" aria-label="Note">
      {state.kind === "linked" ? (
        <LinkedNote note={state.note} variant={variant} unlink={unlink} />
      ) : state.kind === "none" ? (
        <NoNote task={task} />
      ) : (
        <div className="task-note__box">
          <p>{state.kind === "trashed" ? "The linked note is in the trash." : "The linked note hasn’t synced yet."}</p>
          <div className="task-note__actions">
            {state.kind === "trashed" && (
              <Button size="sm" onClick={() => void engine.restore("note", state.noteId).catch(failed("restore the note"))}>
                Restore it
              </Button>
            )}
            <Button size="sm" variant="ghost" onClick={() => void unlink()}>
              Unlink
            </Button>
          </div>
        </div>
      )}
    </section>
  );
}

function NoNote({ task }: Pick<TaskNoteAreaProps, "task">) {
  const engine = useEngine();
  const online = useOnline();
  const [mode, setMode] = useState<"idle" | "link" | "template" | "busy">("idle");
  const blank = () => {
    setMode("busy");
    createBlankTaskNote(engine, task).then(
      () => setMode("idle"),
      (error: unknown) => {
        setMode("idle");
        failed("make the note")(error);
      },
    );
  };
  const link = (note: NoteView) => {
    setMode("idle");
    void linkTaskNote(engine, task.id, note.id).catch(failed("link the note"));
  };

  if (mode === "busy") return <p className="task-note__box">Making the note…</p>;
  return (
    <div className="task-note__box">
      <p>No note linked</p>
      {!online && <p className="task-note__muted">Templates need a connection</p>}
      {mode === "link" ? (
        <NotePicker onPick={link} onCancel={() => setMode("idle")} />
      ) : (
        <div className="task-note__actions">
          <Button size="sm" onClick={() => setMode("link")}>
            Link a note
          </Button>
          {online ? (
            <Button size="sm" onClick={() => setMode("template")}>
              Create note
            </Button>
          ) : (
            <Button size="sm" onClick={blank}>
              Create a blank note
            </Button>
          )}
        </div>
      )}
      {mode === "template" && (
        <NewFromTemplateDialog
          folderId={taskNoteFolder(engine, task.projectId)}
          task={{ title: task.title, project: taskProjectName(engine, task.projectId) }}
          onClose={() => setMode((m) => (m === "template" ? "idle" : m))}
          onMade={(id) => void linkTaskNote(engine, task.id, id).catch(failed("link the note"))}
          newBlank={blank}
        />
      )}
    </div>
  );
}

function LinkedNote({ note, variant, unlink }: { note: NoteView; variant: TaskNoteAreaProps["variant"]; unlink: () => void }) {
  const engine = useEngine();
  const bodies = useBodies(false);
  const attachments = useAttachments();
  const navigate = useNavigate();
  const [loaded, setLoaded] = useState<{ id: string; doc: Y.Doc } | null>(null);
  const doc = loaded?.id === note.id ? loaded.doc : null;
  const [draft, setDraft] = useState<string | null>(null);
  const draftRef = useRef<string | null>(null);
  useLayoutEffect(() => {
    draftRef.current = draft;
  });

  useEffect(() => {
    let gone = false;
    void bodies.doc(note.id).then((d) => {
      if (!gone) setLoaded({ id: note.id, doc: d });
    });
    return () => {
      gone = true;
    };
  }, [bodies, note.id]);

  // A typed title is saved on blur, when the page is hidden, or when the area goes away.
  const noteId = note.id;
  useEffect(() => {
    const save = () => {
      const text = draftRef.current;
      draftRef.current = null;
      const current = notesData(engine).note(noteId);
      if (text === null || !current || text.trim() === "" || text.trim() === current.title) return;
      void renameNoteWithLinks(engine, bodies, current, text).then((result) => {
        if (result.notice) toast(result.notice);
      }, failed("rename the note"));
    };
    window.addEventListener("pagehide", save);
    return () => {
      window.removeEventListener("pagehide", save);
      save();
    };
  }, [engine, bodies, noteId]);

  const finish = () => {
    const text = draftRef.current;
    setDraft(null);
    draftRef.current = null;
    if (text === null || text.trim() === "" || text.trim() === note.title) return;
    void renameNoteWithLinks(engine, bodies, note, text).then((result) => {
      if (result.notice) toast(result.notice);
    }, failed("rename the note"));
  };

  const ctx = {
    ...paneEditorContext(engine, note.id, note.folderId, attachments, (target) => void navigate(notePath(target.id))),
    openTask,
  };

  return (
    <div className="task-note__linked">
      <div className="task-note__head">
        <input
          dir="auto"
          className="task-note__title"
          aria-label="Note title"
          placeholder="Untitled"
          value={draft ?? note.title}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={finish}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              e.currentTarget.blur();
            }
          }}
        />
        <Link className="task-note__open" to={notePath(note.id)}>
          Open note
        </Link>
        <Button size="sm" variant="ghost" title="Unlink the note (it isn’t deleted)" onClick={unlink}>
          Unlink
        </Button>
      </div>
      {doc ? (
        <Suspense fallback={<SkeletonLines n={4} />}>
          <NoteEditor doc={doc} ctx={ctx} version={notesData(engine)} className={`task-note__editor task-note__editor--${variant}`} />
        </Suspense>
      ) : (
        <SkeletonLines n={4} />
      )}
    </div>
  );
}
