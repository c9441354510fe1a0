// The list's two other views: search results (the query's words marked,
// never as patterns) and the templates.
import { useEffect, useMemo, useState } from "react";
import { useBodies } from "../../../../bindings/bodiesContext";
import { useEngine } from "../../../../bindings/engineContext";
import { liveTask } from "../../../tasks";
import { Button } from "../../../../ui/Button";
import { EmptyState } from "../../../../ui/EmptyState";
import { notesData } from "../../model/data";
import { clickPlacement, type Placement } from "../../model/panes/open";
import { NoteRanking, DEFAULT_LIMIT } from "../../model/ranking";
import { compareNamesNumeric } from "../../model/siblingOrder";
import { plainSnippet } from "../../model/snippets";
import { markWords, queryWords } from "../../model/treeView/marks";
import { folderPathNames } from "../../model/treeView/rows";
import { isSeeding } from "../../model/templates/seed";

/** More results than the list's view holds at its tallest. */
const FIRST_RESULTS = 24;

function Marked({ text, words }: { text: string; words: readonly string[] }) {
  return (
    <>
      {markWords(text, words).map((part, i) => (part.marked ? <mark key={i}>{part.text}</mark> : <span key={i}>{part.text}</span>))}
    </>
  );
}

export function SearchResults({
  query,
  templatesOnly,
  open,
  onClear,
}: {
  query: string;
  templatesOnly: boolean;
  open: (noteId: string, placement: Placement) => void;
  onClear: () => void;
}) {
  const engine = useEngine();
  const bodies = useBodies();
  const data = notesData(engine);
  // One list per snapshot, so the ranking reuses what it worked out for the last keystroke.
  const notes = useMemo(() => (templatesOnly ? data.notes.filter((n) => n.isTemplate) : data.notes), [templatesOnly, data.notes]);
  const results = NoteRanking(notes, query, (id) => bodies.text(id), DEFAULT_LIMIT);
  const words = queryWords(query);
  // A new query starts at the first result.
  const [picked, setPicked] = useState({ query, index: 0 });
  const highlight = picked.query === query ? picked.index : 0;
  const setHighlight = (change: (h: number) => number) => setPicked({ query, index: change(highlight) });

  // Arrow keys and Enter work from the search field.
  useEffect(() => {
    const field = document.querySelector<HTMLInputElement>(".notes-tree-search");
    if (!field) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        setHighlight((h) => Math.max(0, Math.min(results.length - 1, h + (e.key === "ArrowDown" ? 1 : -1))));
      } else if (e.key === "Enter" && results[highlight]) {
        e.preventDefault();
        const mod = e.ctrlKey || e.metaKey;
        open(results[highlight]!.note.id, mod ? (e.shiftKey ? "down" : "right") : "here");
      }
    };
    field.addEventListener("keydown", onKey);
    return () => field.removeEventListener("keydown", onKey);
  });

  // A new query paints the results the list shows first; the rest follow a frame later.
  const [allShownFor, setAllShownFor] = useState<string | null>(null);
  const allShown = allShownFor === query;
  useEffect(() => {
    if (allShown) return;
    let frame = requestAnimationFrame(() => (frame = requestAnimationFrame(() => setAllShownFor(query))));
    return () => cancelAnimationFrame(frame);
  }, [allShown, query]);
  const shown = allShown ? results : results.slice(0, Math.max(FIRST_RESULTS, highlight + 1));

  if (results.length === 0) return <EmptyState compact title="No matching notes" hint="Titles, aliases and note text are searched." />;
  const taskTitle = (id: string) => liveTask(engine, id)?.title;
  return (
    <ul className="notes-tree-results" aria-label="Search results">
      {shown.map((r, i) => {
        const title = data.titles.get(r.note.id) ?? r.note.title;
        const path = folderPathNames(data.tree, r.note.folderId).join(" / ");
        return (
          <li key={r.note.id}>
            <a
              href={`/notes/${encodeURIComponent(r.note.id)}`}
              className={`notes-tree-result${i === highlight ? " notes-tree-result-on" : ""}`}
              onClick={(e) => {
                e.preventDefault();
                open(r.note.id, clickPlacement(e) ?? "here");
                if (clickPlacement(e) === "here") onClear();
              }}
            >
              <span className="notes-tree-result-title">
                <Marked text={title.trim() === "" ? "Untitled" : title} words={words} />
              </span>
              {r.detail && (
                <span className="notes-tree-result-detail">
                  <Marked text={plainSnippet(r.detail, taskTitle)} words={words} />
                </span>
              )}
              {path && <span className="notes-tree-path">{path}</span>}
            </a>
          </li>
        );
      })}
    </ul>
  );
}

export function TemplatesView({
  onAllNotes,
  open,
  newFromTemplate,
  variables,
}: {
  onAllNotes: () => void;
  open: (noteId: string, placement: Placement) => void;
  newFromTemplate: (() => void) | undefined;
  variables: readonly string[];
}) {
  const engine = useEngine();
  const data = notesData(engine);
  const templates = data.notes
    .filter((n) => n.isTemplate)
    .map((n) => ({ note: n, title: data.titles.get(n.id) ?? n.title }))
    .sort((a, b) => compareNamesNumeric(a.title, b.title));
  return (
    <section className="notes-tree-templates" aria-label="Templates">
      <div className="notes-tree-templates-head">
        <h2>Templates</h2>
        <Button size="xs" variant="ghost" onClick={onAllNotes}>
          All notes
        </Button>
      </div>
      {templates.length === 0 ? (
        <p className="notes-tree-muted">
          {isSeeding(engine)
            ? "Adding the default templates…"
            : navigator.onLine
              ? "No templates. Make any note one with “Use as template” in its ⋯ menu."
              : "The default templates are added once you’re online."}
        </p>
      ) : (
        <ul className="notes-tree-results">
          {templates.map(({ note, title }) => (
            <li key={note.id}>
              <a
                href={`/notes/${encodeURIComponent(note.id)}`}
                className="notes-tree-result"
                onClick={(e) => {
                  e.preventDefault();
                  open(note.id, clickPlacement(e) ?? "here");
                }}
              >
                <span className="notes-tree-result-title">{title.trim() === "" ? "Untitled" : title}</span>
                <span className="notes-tree-path">{folderPathNames(data.tree, note.folderId).join(" / ")}</span>
              </a>
            </li>
          ))}
        </ul>
      )}
      {newFromTemplate && (
        <Button size="sm" onClick={newFromTemplate}>
          New note from template…
        </Button>
      )}
      <p className="notes-tree-muted">Variables: {variables.map((v) => `{{${v}}}`).join(" ")}</p>
    </section>
  );
}
