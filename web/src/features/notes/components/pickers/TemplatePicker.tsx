// Choosing a template: "Blank note" when asked for, then the templates whose
// title holds the query, each with "Current" for the present choice and its
// folder. Arrows move (wrapping), Enter picks, Escape cancels.
import { useState } from "react";
import { useEngine } from "../../../../bindings/engineContext";
import { useOnline } from "../../../../bindings/env";
import { notesData } from "../../model/data";
import { isSeeding } from "../../model/templates/seed";
import { folderPathNames } from "../../model/treeView/rows";
import { pickerEntries, type PickerEntry } from "../../model/templates/picker";
import "../templates/templates.css";

export interface TemplatePickerProps {
  withBlank: boolean;
  /** The present choice: a template's id, null for a blank note, undefined for none. */
  current?: string | null;
  onPick: (entry: PickerEntry) => void;
  onCancel?: () => void;
}

export function TemplatePicker({ withBlank, current, onPick, onCancel }: TemplatePickerProps) {
  const engine = useEngine();
  const online = useOnline();
  const data = notesData(engine);
  const [query, setQuery] = useState("");
  const [picked, setPicked] = useState({ query: "", index: 0 });
  const entries = pickerEntries(data.notes, data.titles, query, withBlank);
  const index = picked.query === query ? Math.min(picked.index, entries.length - 1) : 0;
  const detail = (entry: PickerEntry): string => {
    const parts: string[] = [];
    if (entry.kind === "blank" ? current === null : current === entry.note.id) parts.push("Current");
    if (entry.kind === "template") {
      const folder = folderPathNames(data.tree, entry.note.folderId).at(-1);
      if (folder) parts.push(folder);
    }
    return parts.join(" · ");
  };
  const empty = isSeeding(engine)
    ? "Adding the default templates…"
    : !online && data.notes.every((n) => !n.isTemplate)
      ? "Templates need a connection."
      : "No matching templates. Make any note one with “Use as template”.";

  return (
    <>
      <input
        dir="auto"
        autoFocus
        className="template-dialog-search"
        placeholder="Find a template…"
        aria-label="Find a template…"
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          const n = entries.length;
          if (n > 0 && (e.key === "ArrowDown" || e.key === "ArrowUp")) {
            e.preventDefault();
            setPicked({ query, index: (index + (e.key === "ArrowDown" ? 1 : n - 1)) % n });
          } else if (e.key === "Enter") {
            e.preventDefault();
            const entry = entries[index];
            if (entry) onPick(entry);
          } else if (e.key === "Escape" && onCancel) {
            e.preventDefault();
            e.stopPropagation();
            onCancel();
          }
        }}
      />
      {entries.length === 0 ? (
        <p className="template-dialog-empty">{empty}</p>
      ) : (
        <ul className="template-dialog-list" role="listbox" aria-label="Templates">
          {entries.map((entry, i) => (
            <li
              key={entry.kind === "blank" ? "blank" : entry.note.id}
              role="option"
              aria-selected={i === index}
              className={i === index ? "template-dialog-on" : undefined}
              onClick={() => onPick(entry)}
            >
              <span dir="auto">{entry.kind === "blank" ? "Blank note" : entry.title}</span>
              <span className="template-dialog-detail">{detail(entry)}</span>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
