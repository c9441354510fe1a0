// Under a note: its tasks (open first; the order holds a moment after a
// completion) with an add field, and the notes that link to it.
import { useEffect, useState, type RefObject } from "react";
import type * as Y from "yjs";
import { useBodiesVersion } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { BODY_TEXT } from "../../../../core/bodies/docSync";
import { Link } from "react-router";
import { liveTask, openTask, setTaskDone } from "../../../tasks";
import type { NoteEditorHandle } from "../../editor/NoteEditor";
import { backlinksOf, settleBacklinks } from "../../model/backlinkStore";
import { notesData } from "../../model/data";
import { snippetSegments } from "../../model/snippets";
import { notePath } from "../../model/panes/routeSync";
import { heldOrder, openFirst, ORDER_HOLD_MS } from "../../model/panes/taskOrder";
import { addNoteTask, noteTaskHints, ownLine } from "../../model/noteQuickAdd";
import { taskEmbedText, tasksOfNote } from "../../model/taskEmbeds";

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
    const id = addNoteTask(engine, noteId, text);
    if (id === null) return;
    setText("");
    appendLine(editor, doc, `- ${taskEmbedText(id)}`);
  };
  const hints = readOnly ? [] : noteTaskHints(engine, text);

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
      {hints.length > 0 && (
        <p className="note-panel-hints" aria-live="polite">
          {hints.join(" · ")}
        </p>
      )}
    </section>
  );
}

/**
 * A line at the end of the body, on a line of its own: through the editor
 * when it is there (so it joins the editor's undo), else on the text itself.
 */
export function appendLine(editor: RefObject<Pick<NoteEditorHandle, "append"> | null>, doc: Y.Doc | null, line: string): void {
  if (!doc) return;
  const body = doc.getText(BODY_TEXT);
  const text = ownLine(body.toString(), line);
  if (editor.current?.append(text)) return;
  body.insert(body.length, text);
}

/** Quiet time after the bodies' last change before the backlinks are caught up, and the longest wait for idle time after it. */
const SETTLE_QUIET_MS = 1000;
const SETTLE_WAIT_MS = 2000;

export function NoteBacklinks({ noteId, title }: { noteId: string; title: string }) {
  const engine = useEngine();
  const { bodies, version } = useBodiesVersion();
  const data = notesData(engine);
  const links = backlinksOf(bodies, data, noteId);
  // The note being typed in is indexed once typing pauses, off the keys' frames.
  useEffect(() => {
    let idle: number | null = null;
    const timer = setTimeout(() => {
      const run = () => void settleBacklinks(bodies);
      if (typeof requestIdleCallback === "function") idle = requestIdleCallback(run, { timeout: SETTLE_WAIT_MS });
      else run();
    }, SETTLE_QUIET_MS);
    return () => {
      clearTimeout(timer);
      if (idle !== null) cancelIdleCallback(idle);
    };
  }, [bodies, version]);
  const taskTitle = (id: string) => liveTask(engine, id)?.title;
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
                  {snippetSegments(link.snippet, (target) => data.resolve(target)?.id === noteId, taskTitle).map((part, i) =>
                    part.mark ? <mark key={i}>{part.text}</mark> : <span key={i}>{part.text}</span>,
                  )}
                </span>
              </Link>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
