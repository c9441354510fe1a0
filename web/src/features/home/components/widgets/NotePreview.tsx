// The pinned note drawn from its text: React elements only, so nothing in a
// note becomes markup. Links leave the app only for http, https and mailto;
// only attachment images load, other images show their alt text.
import { useEffect, useState, type ReactNode } from "react";
import { Link } from "react-router";
import { useAttachments } from "../../../../bindings/attachmentsContext";
import { useEngine } from "../../../../bindings/engineContext";
import { dueLabel } from "../../../../lib/dates/labels";
import { TaskCheck, type Priority } from "../../../../ui/TaskCheck";
import { LinkResolver, liveNoteViews } from "../../../notes";
import { engineToday, liveTask, openTask, settleAction, toggleDone } from "../../../tasks";
import { parseBlocks, parseInline, safeHref, type Block, type Inline } from "../../model/markdown";
import "./NotePreview.css";

export interface NotePreviewProps {
  text: string;
  /** Flips the box whose inner character is at this offset; absent while the document loads. */
  onToggle?: (checkAt: number) => void;
}

type Resolve = ReturnType<typeof LinkResolver>;

export function NotePreview({ text, onToggle }: NotePreviewProps) {
  const engine = useEngine();
  const resolve = LinkResolver(liveNoteViews(engine));
  const blocks = parseBlocks(text);
  if (blocks.length === 0) return <p className="note-preview__empty">This note is empty.</p>;
  return <div className="note-preview">{blocks.map((b, i) => <BlockView key={i} block={b} resolve={resolve} onToggle={onToggle} />)}</div>;
}

function BlockView({ block, resolve, onToggle }: { block: Block; resolve: Resolve; onToggle: NotePreviewProps["onToggle"] }) {
  const inline = (t: string) => <Inlines pieces={parseInline(t)} resolve={resolve} />;
  switch (block.kind) {
    case "code":
      return <pre className="note-preview__code">{block.lines.join("\n")}</pre>;
    case "heading":
      return (
        <div role="heading" aria-level={block.level} dir="auto" className={`note-preview__h note-preview__h${block.level}`}>
          {inline(block.text)}
        </div>
      );
    case "rule":
      return <hr className="note-preview__rule" />;
    case "quote":
      return <blockquote className="note-preview__quote" dir="auto">{inline(block.text)}</blockquote>;
    case "gap":
      return <div className="note-preview__gap" />;
    case "paragraph":
      return <p className="note-preview__p" dir="auto">{inline(block.text)}</p>;
    case "item": {
      const numbered = /\d/.test(block.marker);
      return (
        <div className="note-preview__item" dir="auto" style={{ paddingInlineStart: `${block.level * 1.25}rem` }} data-level={block.level}>
          {block.checked !== null ? (
            <input
              type="checkbox"
              className="note-preview__check"
              checked={block.checked}
              disabled={!onToggle}
              aria-label={block.text === "" ? "Checklist item" : block.text}
              onChange={() => onToggle?.(block.checkAt)}
            />
          ) : (
            <span className="note-preview__marker" aria-hidden="true">
              {numbered ? block.marker : "•"}
            </span>
          )}
          <span className={block.checked ? "note-preview__done" : undefined}>{inline(block.text)}</span>
        </div>
      );
    }
  }
}

function Inlines({ pieces, resolve }: { pieces: Inline[]; resolve: Resolve }): ReactNode {
  return pieces.map((p, i) => <InlineView key={i} piece={p} resolve={resolve} />);
}

function OutsideLink({ href, children }: { href: string; children: ReactNode }) {
  const safe = safeHref(href);
  if (!safe) return <span className="note-preview__unsafe">{children}</span>;
  return (
    <a href={safe} target="_blank" rel="noopener noreferrer" className="note-preview__link">
      {children}
    </a>
  );
}

function InlineView({ piece, resolve }: { piece: Inline; resolve: Resolve }): ReactNode {
  switch (piece.kind) {
    case "text":
      return piece.text;
    case "code":
      return <code className="note-preview__inline-code">{piece.text}</code>;
    case "bold":
      return <strong>{<Inlines pieces={piece.children} resolve={resolve} />}</strong>;
    case "italic":
      return <em>{<Inlines pieces={piece.children} resolve={resolve} />}</em>;
    case "strike":
      return <s>{<Inlines pieces={piece.children} resolve={resolve} />}</s>;
    case "url":
      return <OutsideLink href={piece.href}>{piece.href}</OutsideLink>;
    case "link":
      return <OutsideLink href={piece.href}>{<Inlines pieces={piece.children} resolve={resolve} />}</OutsideLink>;
    case "image":
      return <span className="note-preview__alt">{piece.alt.trim() === "" ? "image" : piece.alt}</span>;
    case "attachment":
      return <AttachmentImage hash={piece.hash} name={piece.name} />;
    case "task":
      return <EmbeddedTask id={piece.id} />;
    case "wiki": {
      const label = piece.label ?? (piece.heading ? `${piece.target} › ${piece.heading}` : piece.target);
      const note = resolve(piece.target);
      if (piece.embed) return <span className="note-preview__chip">{label}</span>;
      if (!note) return <span className="note-preview__wiki note-preview__wiki--missing">{label}</span>;
      return (
        <Link className="note-preview__wiki" to={`/notes/${encodeURIComponent(note.id)}`}>
          {label}
        </Link>
      );
    }
  }
}

function AttachmentImage({ hash, name }: { hash: string; name: string }) {
  const attachments = useAttachments();
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let gone = false;
    void attachments.acquire(hash).then((u) => {
      if (!gone) setUrl(u);
    });
    return () => {
      gone = true;
      attachments.release(hash);
    };
  }, [attachments, hash]);
  if (!url) return <span className="note-preview__alt">{name.trim() === "" ? "image" : name}</span>;
  return <img className="note-preview__image" src={url} alt={name} />;
}

function EmbeddedTask({ id }: { id: string }) {
  const engine = useEngine();
  const task = liveTask(engine, id);
  if (!task) return <span className="note-preview__missing">(deleted task)</span>;
  const today = engineToday(engine);
  return (
    <span className="note-preview__task">
      <TaskCheck
        size="sm"
        done={task.done}
        priority={task.priority as Priority}
        label={task.title}
        onToggle={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the task")}
      />
      <button type="button" className="note-preview__task-title" onClick={() => openTask(task.id)}>
        {task.title.trim() === "" ? "Untitled task" : task.title}
      </button>
      {task.due && <span className="note-preview__due">{dueLabel(task.due, today)}</span>}
    </span>
  );
}
