// Under a note: its tasks (open first; the order holds a moment after a
// completion) with an add field, and the notes that link to it.
import { useEffect, useState, type RefObject } from "react";
import type * as Y from "yjs";
import { useBodiesVersion } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { BODY_TEXT } from "../../../../core/bodies/docSync";
import type { RecordEngine } from "../../../../core/data/engine";
import { nowTime } from "../../../../lib/dates/time";
import { Link } from "react-router";
import { activeProjects, engineToday, openTask, parseAddBox, setTaskDone } from "../../../tasks";
import type { NoteEditorHandle } from "../../editor/NoteEditor";
import { BacklinkIndex } from "../../model/backlinks";
import { notesData, type NotesData } from "../../model/data";
import { parseWikiLinks } from "../../model/links";
import { notePath } from "../../model/panes/routeSync";
import { heldOrder, openFirst, ORDER_HOLD_MS } from "../../model/panes/taskOrder";
import { createTaskInNote, taskEmbedText, tasksOfNote } from "../../model/taskEmbeds";

export function NoteTasks({ noteId, readOnly, editor, doc }: { noteId: string; readOnly: boolean; editor: RefObject<NoteEditorHandle | null>; doc: Y.Doc | null }) {
  const engine = useEngine();
  const tasks = openFirst(tasksOfNote(engine, noteId));
  const [text, setText] = useState("");
  // The shown order, kept from the last render; `holding` while it waits after a completion.
  const [kept, setKept] = useState<{ ids: string[] | null; holding: boolean }>({ ids: null, holding: false });
  const nextIds = tasks.map((t) => t.id);
  const keep = heldOrder(kept.ids ?? nextIds, tasks);
  const order = keep ?? nextIds;
  if (keep && !kept.holding) setKept({ ids: keep, holding: true });
  else if (!keep && (kept.ids === null || kept.ids.join() !== nextIds.join())) setKept({ ids: nextIds, holding: false });
  useEffect(() => {
    if (!kept.holding) return;
    const timer = setTimeout(() => setKept({ ids: null, holding: false }), ORDER_HOLD_MS);
    return () => clearTimeout(timer);
  }, [kept.holding]);
  const byId = new Map(tasks.map((t) => [t.id, t]));
  const shown = order.flatMap((id) => (byId.has(id) ? [byId.get(id)!] : []));

  const add = () => {
    if (text.trim() === "") return;
    const result = parseAddBox(text, activeProjects(engine), engineToday(engine), { projectId: null }, nowTime(engine.now()));
    if (!result.input) return;
    setText("");
    const id = createTaskInNote(engine, noteId, result.input);
    appendLine(editor, doc, `- ${taskEmbedText(id)}`);
  };

  return (
    <section className="note-panel" aria-label="Tasks">
      <h2>
        Tasks <span className="note-panel-count">{shown.length}</span>
      </h2>
      <ul className="note-panel-list">
        {shown.map((task) => (
          <li key={task.id} className="note-task-row">
            <input type="checkbox" aria-label={`Done: ${task.title}`} checked={task.done} onChange={() => void setTaskDone(engine, task.id, !task.done)} />
            <button type="button" dir="auto" className={`note-task-title${task.done ? " note-task-done" : ""}`} onClick={() => openTask(task.id)}>
              {task.title.trim() === "" ? "Untitled" : task.title}
            </button>
          </li>
        ))}
      </ul>
      {!readOnly && (
        <input
          dir="auto"
          className="note-panel-add"
          aria-label="Add a task to this note"
          placeholder="Add a task to this note — e.g. “Buy milk tomorrow p1”"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              add();
            }
          }}
        />
      )}
    </section>
  );
}

/** A bullet line at the end of the body: through the editor when it is there, else on the text itself. */
function appendLine(editor: RefObject<NoteEditorHandle | null>, doc: Y.Doc | null, line: string) {
  if (editor.current?.append(line)) return;
  if (!doc) return;
  const body = doc.getText(BODY_TEXT);
  const current = body.toString();
  body.insert(body.length, current === "" || current.endsWith("\n") ? line : `\n${line}`);
}

const indexes = new WeakMap<NotesData, BacklinkIndex>();

function backlinkIndex(engine: RecordEngine): BacklinkIndex {
  const data = notesData(engine);
  let index = indexes.get(data);
  if (!index) indexes.set(data, (index = new BacklinkIndex(data.notes, data.resolve)));
  return index;
}

export function NoteBacklinks({ noteId, title }: { noteId: string; title: string }) {
  const engine = useEngine();
  const { bodies } = useBodiesVersion();
  const data = notesData(engine);
  const index = backlinkIndex(engine);
  index.update(bodies.knownIds(), (id) => bodies.text(id));
  const links = index.of(noteId, data.note);
  return (
    <section className="note-panel" aria-label="Backlinks">
      <h2>
        Backlinks <span className="note-panel-count">{links.length}</span>
      </h2>
      {links.length === 0 ? (
        <p className="note-panel-empty">
          No notes link here yet. Link one with [[{title}]].
        </p>
      ) : (
        <ul className="note-panel-list">
          {links.map((link) => (
            <li key={link.note.id}>
              <Link to={notePath(link.note.id)} className="note-backlink">
                <span className="note-backlink-title" dir="auto">{data.titles.get(link.note.id) ?? link.note.title}</span>
                <span className="note-backlink-snippet" dir="auto">
                  <SnippetMarks text={link.snippet} isThis={(target) => data.resolve(target)?.id === noteId} />
                </span>
              </Link>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function SnippetMarks({ text, isThis }: { text: string; isThis: (target: string) => boolean }) {
  const parts: { text: string; marked: boolean }[] = [];
  let at = 0;
  for (const link of parseWikiLinks(text)) {
    if (!isThis(link.target)) continue;
    parts.push({ text: text.slice(at, link.from), marked: false }, { text: text.slice(link.from, link.to), marked: true });
    at = link.to;
  }
  parts.push({ text: text.slice(at), marked: false });
  return <>{parts.map((p, i) => (p.marked ? <mark key={i}>{p.text}</mark> : <span key={i}>{p.text}</span>))}</>;
}
