// The pinned note widget: a note's preview (ticking its checkboxes) or its
// editor in place; without a note, a search to pin one.
import { Suspense, useEffect, useState } from "react";
import { Link, useNavigate } from "react-router";
import type * as Y from "yjs";
import { useAttachments } from "../../../../bindings/attachmentsContext";
import { useBodies, useDocUpdates } from "../../../../bindings/bodiesContext";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { BODY_TEXT } from "../../../../core/bodies/docSync";
import { isLive } from "../../../../core/data/record";
import { Button } from "../../../../ui/Button";
import { Field, Input, Select } from "../../../../ui/Input";
import { SkeletonLines } from "../../../../ui/Skeleton";
import { lastEditedAt, liveNoteViews, NOTE_TYPE, NoteEditor, notesData, paneEditorContext, type NoteView } from "../../../notes";
import { openTask } from "../../../tasks";
import { checkboxFlip } from "../../model/markdown";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import { NotePreview } from "./NotePreview";
import "./widgets.css";

const notePath = (id: string) => `/notes/${encodeURIComponent(id)}`;

export function NoteWidget({ ctx }: { ctx: WidgetContext }) {
  const engine = useEngineRecords();
  const noteId = typeof ctx.widget.config.note_id === "string" && ctx.widget.config.note_id !== "" ? ctx.widget.config.note_id : null;
  const mode = ctx.widget.config.mode === "edit" ? "edit" : "preview";
  const record = noteId ? engine.get(NOTE_TYPE, noteId) : undefined;
  const note = record && isLive(record) ? liveNoteViews(engine).find((n) => n.id === noteId) : undefined;
  const unpin = () => ctx.update({ note_id: null });
  const settings = (
    <Field label="Show">
      <Select size="sm" value={mode} onChange={(e) => ctx.update({ mode: e.target.value })}>
        <option value="preview">Preview (click a checkbox to tick it)</option>
        <option value="edit">Editor (edit in place)</option>
      </Select>
    </Field>
  );
  if (!noteId) {
    return (
      <WidgetShell ctx={ctx} title="Pin a note" settings={settings}>
        <PinPicker pin={(id) => ctx.update({ note_id: id })} />
      </WidgetShell>
    );
  }
  if (!note) {
    return (
      <WidgetShell ctx={ctx} title="Pinned note" settings={settings}>
        <div className="home-widget__empty">
          <span className="home-widget__empty-title">{record ? "This note is in the trash." : "This note was deleted or hasn’t synced yet."}</span>
          <Button size="sm" onClick={unpin}>
            Pin another
          </Button>
        </div>
      </WidgetShell>
    );
  }
  const menu = [
    mode === "edit" ? { label: "Show preview", icon: "eye" as const, onSelect: () => ctx.update({ mode: "preview" }) } : { label: "Edit here", icon: "edit" as const, onSelect: () => ctx.update({ mode: "edit" }) },
    { label: "Pin another note", icon: "pin" as const, onSelect: unpin },
  ];
  return (
    <WidgetShell ctx={ctx} title={note.title.trim() === "" ? "Untitled" : note.title} link={notePath(note.id)} menu={menu} settings={settings}>
      <PinnedBody note={note} mode={mode} />
    </WidgetShell>
  );
}

function PinnedBody({ note, mode }: { note: NoteView; mode: "edit" | "preview" }) {
  const engine = useEngineRecords();
  const bodies = useBodies(false);
  const attachments = useAttachments();
  const navigate = useNavigate();
  const [loaded, setLoaded] = useState<{ id: string; doc: Y.Doc } | null>(null);
  const doc = loaded?.id === note.id ? loaded.doc : null;
  useDocUpdates(doc);
  useEffect(() => {
    let gone = false;
    void bodies.doc(note.id).then((d) => {
      if (!gone) setLoaded({ id: note.id, doc: d });
    });
    return () => {
      gone = true;
    };
  }, [bodies, note.id]);
  if (!doc) return <SkeletonLines n={3} />;
  if (mode === "edit") {
    const ctx = { ...paneEditorContext(engine, note.id, note.folderId, attachments, (target) => void navigate(notePath(target.id))), openTask };
    return (
      <Suspense fallback={<SkeletonLines n={3} />}>
        <NoteEditor doc={doc} ctx={ctx} version={notesData(engine)} className="home-note__editor" />
      </Suspense>
    );
  }
  const text = doc.getText(BODY_TEXT);
  // One character replaced in one transaction, and only while the box is still there.
  const toggle = (at: number) => {
    const next = checkboxFlip(text.toString(), at);
    if (next === null) return;
    doc.transact(() => {
      text.delete(at, 1);
      text.insert(at, next);
    });
  };
  return <NotePreview text={text.toString()} onToggle={toggle} />;
}

function PinPicker({ pin }: { pin: (id: string) => void }) {
  const engine = useEngineRecords();
  const [query, setQuery] = useState("");
  const notes = liveNoteViews(engine).filter((n) => !n.isTemplate);
  if (notes.length === 0) {
    return (
      <div className="home-widget__empty">
        <span className="home-widget__empty-title">No notes yet</span>
        <span className="home-widget__muted">Write one, then pin it here.</span>
        <Link to="/notes" className="home-widget__more">
          Go to Notes
        </Link>
      </div>
    );
  }
  const q = query.trim().toLocaleLowerCase();
  const hits = notes
    .filter((n) => n.title.toLocaleLowerCase().includes(q))
    .sort((a, b) => lastEditedAt(b) - lastEditedAt(a))
    .slice(0, 50);
  return (
    <div>
      <Input size="sm" className="home-note__search" placeholder="Search notes to pin…" aria-label="Search notes to pin…" value={query} onChange={(e) => setQuery(e.target.value)} />
      {hits.length === 0 ? (
        <p className="home-widget__muted">No notes match “{query.trim()}”.</p>
      ) : (
        <ul className="home-note__list">
          {hits.map((n) => (
            <li key={n.id}>
              <button type="button" dir="auto" onClick={() => pin(n.id)}>
                {n.title.trim() === "" ? "Untitled" : n.title}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
