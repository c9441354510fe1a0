// One note in one pane: its title (a draft while focused, saved with its
// links on blur, on pagehide and when the pane goes away) and its editor.
import { Suspense, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useAttachments } from "../../../../bindings/attachmentsContext";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { SkeletonLines } from "../../../../ui/Skeleton";
import { toast } from "../../../../ui/toast";
import { EmptyState } from "../../../../ui/EmptyState";
import { Button } from "../../../../ui/Button";
import { NOTE_TYPE } from "../../model/views";
import { editorVersion } from "./editorVersion";
import { NoteEditor, type EditorMode, type NoteEditorHandle } from "../../editor/NoteEditor";
import { notesData } from "../../model/data";
import type { LinkTargetNote, OpenWhere } from "../../model/openLink";
import { renameNoteWithLinks } from "../../model/rename";
import type { PaneIntent } from "../../model/panes/store";
import type { PaneStore } from "../../model/panes/store";
import type { MenuItem } from "../../../../ui/menuItems";
import { NoteHeader } from "../notePage/NoteHeader";
import { NoteNotices } from "../notePage/NoteNotices";
import { noteNotices } from "../../model/notePageNotices";
import { LINE_WIDTH_CLASS, notesSettings } from "../../model/settings";
import { useSettings } from "../../../../bindings/settings";
import { useIsPhone } from "../../../../ui/useMediaQuery";
import "../notePage/notePage.css";
import { NoteBacklinks, NoteTasks } from "../notePage/NotePanels";
import { paneEditorContext } from "./editorContext";
import { PageHint } from "../../../hints";
import { PhoneFormatBar } from "../notePage/PhoneFormatBar";
import { untilReady } from "./untilReady";
import { useNoteDoc } from "../notePage/useNoteDoc";

export interface NotePageProps {
  noteId: string;
  store: PaneStore;
  /** The pane menu when the note header carries it (one pane on the desktop, every pane on a phone). */
  paneMenu: { label: string; items: () => MenuItem[] } | null;
  goToNote: (noteId: string, focusBody?: boolean) => void;
  mode: EditorMode | null;
  intent: PaneIntent | null;
  open: (note: LinkTargetNote, where: OpenWhere) => void;
  /** Set for the active pane: where the page shows it, for the editing hint. */
  hint?: { phone: boolean; single: boolean } | null;
  /** Closes this pane; null when it is the only one. */
  closePane?: (() => void) | null;
}

export function NotePage(props: NotePageProps) {
  const engine = useEngine();
  if (notesData(engine).note(props.noteId)) return <LiveNotePage {...props} />;
  const { noteId, closePane } = props;
  return engine.get(NOTE_TYPE, noteId) ? (
    <EmptyState
      icon="trash"
      title="This note is in the trash"
      action={
        <>
          <Button onClick={() => void engine.restore(NOTE_TYPE, noteId)}>Restore it</Button>
          {closePane && (
            <Button variant="secondary" onClick={closePane}>
              Close pane
            </Button>
          )}
        </>
      }
    />
  ) : (
    <EmptyState icon="note" title="This note isn't here" hint="It was deleted, or hasn't synced to this device yet." />
  );
}

function LiveNotePage({ noteId, mode, intent, open, store, paneMenu, goToNote, hint }: NotePageProps) {
  const engine = useEngine();
  const bodies = useBodies(false);
  const attachments = useAttachments();
  const data = notesData(engine);
  const note = data.note(noteId);
  const phone = useIsPhone();
  const [settings] = useSettings(notesSettings);
  const version = editorVersion(engine, data.resolve);
  const doc = useNoteDoc(bodies, noteId);
  const editor = useRef<NoteEditorHandle>(null);
  const titleField = useRef<HTMLInputElement>(null);
  const [draft, setDraft] = useState<string | null>(null);
  const draftRef = useRef<string | null>(null);
  useLayoutEffect(() => {
    draftRef.current = draft;
  });
  const handledIntent = useRef<string | null>(null);
  // Whether the editing hint belongs here is settled when the pane first draws.
  // The phone's formatting bar shows while the editor has the focus, and goes 120 ms after it leaves.
  const [editing, setEditing] = useState(false);
  const leaving = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => clearTimeout(leaving.current ?? undefined), []);
  const [hintFits] = useState(() => hint?.phone === true || hint?.single === true || (bodies.text(noteId) ?? "").trim() === "");
  const focusBodySoon = useRef(false);
  // What was typed for the text while its editor was still loading: the title
  // keeps the focus and collects it, so no keystroke goes to the page's shortcuts.
  const typedAhead = useRef("");
  const stopWaiting = useRef<(() => void) | null>(null);
  // Enter in the title before the editor was there: focus it once it is (the
  // body and the editor's code both load), however long that takes on a busy
  // machine, so what was typed meanwhile is never dropped.
  const focusBodyWhenReady = () => {
    stopWaiting.current?.();
    stopWaiting.current = untilReady(() => {
      if (!focusBodySoon.current) return true;
      // Not before the editor runs: focusing it sooner does nothing, and the keys would land in the title.
      if (!editor.current?.typeAhead(typedAhead.current)) return false;
      focusBodySoon.current = false;
      typedAhead.current = "";
      editor.current.focus();
      return true;
    });
  };
  useEffect(() => () => stopWaiting.current?.(), []);

  // The draft is saved when the field loses the focus, the page is hidden, or the pane goes away.
  useEffect(() => {
    const save = () => {
      const text = draftRef.current;
      const current = notesData(engine).note(noteId);
      if (text === null || !current || text.trim() === current.title) return;
      void renameNoteWithLinks(engine, bodies, current, text).then((result) => {
        if (result.notice) toast(result.notice);
      });
    };
    window.addEventListener("pagehide", save);
    return () => {
      window.removeEventListener("pagehide", save);
      save();
    };
  }, [engine, bodies, noteId]);

  useEffect(() => {
    if (!intent || handledIntent.current === intent.key) return;
    if (intent.focusTitle) {
      handledIntent.current = intent.key;
      titleField.current?.focus();
      titleField.current?.select();
    } else if (intent.focusBody && doc) {
      handledIntent.current = intent.key;
      // Keys typed ahead in the title go in first; that path focuses the text itself.
      if (!focusBodySoon.current) {
        focusBodySoon.current = true;
        typedAhead.current = "";
        focusBodyWhenReady();
      }
    }
  }, [intent, doc]);

  if (!note) return null;

  const finish = () => {
    const text = draftRef.current;
    setDraft(null);
    draftRef.current = null;
    if (text === null || text.trim() === note.title) return;
    void renameNoteWithLinks(engine, bodies, note, text).then((result) => {
      if (result.notice) toast(result.notice);
    });
  };

  const displayTitle = data.titles.get(noteId) ?? note.title;
  const notices = noteNotices({
    isTemplate: note.isTemplate,
    displayTitle,
    conflict: data.conflicts.has(noteId),
    // Files being added are the page's, not the note's: the active pane tells of them.
    attachments: hint ? attachments.notices : null,
  });
  // The desktop's attach button, in the views that edit; it waits for the body.
  const attach = phone || mode === "read" ? null : doc ? (files: readonly File[]) => editor.current?.attach(files) : "loading";

  return (
    <article className={`notes-pane-note ${LINE_WIDTH_CLASS[settings.lineWidth]}`}>
      <NoteHeader note={note} store={store} paneMenu={paneMenu} goToNote={goToNote} attach={attach} />
      <input
        dir="auto"
        ref={titleField}
        className="notes-pane-title"
        aria-label="Note title"
        placeholder="Untitled"
        readOnly={mode === "read"}
        value={draft ?? note.title}
        onChange={(e) => setDraft(e.target.value)}
        onBlur={finish}
        onKeyDown={(e) => {
          if (focusBodySoon.current) {
            // Already on the way to the text: keep what is typed for it.
            if (e.ctrlKey || e.metaKey || e.altKey) return;
            if (e.key.length === 1 || e.key === "Enter") {
              e.preventDefault();
              typedAhead.current += e.key === "Enter" ? "\n" : e.key;
            } else if (e.key === "Backspace") {
              e.preventDefault();
              typedAhead.current = typedAhead.current.slice(0, -1);
            }
            return;
          }
          if (e.key === "Enter") {
            e.preventDefault();
            // The editor may still be loading: saving the title cannot wait for it.
            if (editor.current?.ready()) editor.current.focus();
            else {
              finish();
              focusBodySoon.current = true;
              typedAhead.current = "";
              focusBodyWhenReady();
            }
          }
        }}
      />
      <NoteNotices notices={notices} dismiss={(id) => attachments.dismissNotice(id)} />
      {hint && hintFits && mode !== "read" && (
        <PageHint
          id="notes"
          text={
            hint.phone ? (
              <>
                Type <b>[[</b> to link another note and <b>/task</b> to add a task; the bar above the keyboard has headings, lists and attachments.
              </>
            ) : (
              <>
                Type <b>[[</b> to link another note, <b>/task</b> to add a task, and drop or paste files to attach them.
              </>
            )
          }
        />
      )}
      {hint?.phone && editing && mode !== "read" && <PhoneFormatBar editor={editor} />}
      {doc ? (
        <Suspense fallback={<SkeletonLines n={6} />}>
          <div
            className="notes-pane-editor"
            onFocus={() => {
              clearTimeout(leaving.current ?? undefined);
              setEditing(true);
            }}
            onBlur={() => {
              clearTimeout(leaving.current ?? undefined);
              leaving.current = setTimeout(() => setEditing(false), 120);
            }}
          >
          <NoteEditor
            ref={editor}
            doc={doc}
            mode={mode ?? undefined}
            version={version}
            reveal={intent?.reveal ? { anchor: intent.reveal, focus: true } : null}
            ctx={paneEditorContext(engine, noteId, note.folderId, attachments, open)}
          />
          </div>
        </Suspense>
      ) : (
        <SkeletonLines n={6} />
      )}
      <NoteTasks noteId={noteId} readOnly={mode === "read"} editor={editor} doc={doc} />
      <NoteBacklinks noteId={noteId} title={displayTitle} />
    </article>
  );
}
