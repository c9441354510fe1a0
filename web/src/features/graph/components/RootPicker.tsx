// The root picker of rooted views: a popover with a title search and
// sections of notes (the current one, recent ones, the most linked).
import { useId, useMemo, useState, type KeyboardEvent } from "react";
import { Popover } from "../../../ui";
import { localStore, scopedKey } from "../../../core/storage";
import { readPaletteRecents } from "../../palette";
import { count, kindText } from "../model/describe";
import { recentNotes, rootSections } from "../model/panels";
import type { GraphModel } from "../model/types";

interface RootPickerProps {
  model: GraphModel;
  root: number | null;
  onChoose: (node: number) => void;
}

function recentIds(): string[] {
  const store = localStore();
  return store ? recentNotes(readPaletteRecents(store, scopedKey)) : [];
}

export function RootPicker({ model, root, onChoose }: RootPickerProps) {
  const [open, setOpen] = useState(false);
  const label = root !== null ? model.nodes[root]!.label : null;
  return (
    <Popover
      label="Choose the root"
      open={open}
      onOpenChange={setOpen}
      className="graph-popover graph-root-popover"
      trigger={(t) => (
        <button type="button" className="graph-tool graph-root-button" {...t} title="Root">
          {label !== null ? (
            <>
              <span className="graph-tool-caption">Root</span> {label}
            </>
          ) : (
            "Choose a note"
          )}
        </button>
      )}
    >
      {(close) => (
        <RootSearch
          model={model}
          root={root}
          onChoose={(i) => {
            close();
            onChoose(i);
          }}
        />
      )}
    </Popover>
  );
}

function RootSearch({ model, root, onChoose }: RootPickerProps) {
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const [recent] = useState(recentIds);
  const sections = useMemo(() => rootSections(model, root, recent, query), [model, root, recent, query]);
  const flat = sections.flatMap((s) => s.nodes);
  const id = useId();
  const notes = model.nodes.some((n) => n.kind === "note");
  const onKey = (e: KeyboardEvent<HTMLInputElement>): void => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      if (flat.length > 0) setActive((a) => (a + (e.key === "ArrowDown" ? 1 : -1) + flat.length) % flat.length);
    } else if (e.key === "Enter" && flat[active] !== undefined) {
      e.preventDefault();
      onChoose(flat[active]!);
    }
  };
  let at = 0;
  return (
    <div className="graph-root-search">
      <input
        dir="auto"
        type="text"
        role="combobox"
        aria-label="Search note titles"
        placeholder="Search note titles"
        aria-expanded={flat.length > 0}
        aria-controls={`${id}-list`}
        aria-activedescendant={flat.length > 0 ? `${id}-${active}` : undefined}
        autoFocus
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setActive(0);
        }}
        onKeyDown={onKey}
      />
      <div id={`${id}-list`} role="listbox" aria-label="Notes" className="graph-root-list">
        {sections.map((s) => (
          <div key={s.title} role="group" aria-label={s.title}>
            <div className="graph-panel-heading" aria-hidden="true">
              {s.title}
            </div>
            {s.nodes.map((i) => {
              const k = at++;
              const node = model.nodes[i]!;
              const path = kindText(model, i).replace(/^(note|template)( in )?/, "");
              return (
                <div
                  key={`${s.title}-${i}`}
                  id={`${id}-${k}`}
                  role="option"
                  aria-selected={k === active}
                  className="graph-root-option"
                  onPointerDown={(e) => e.preventDefault()}
                  onClick={() => onChoose(i)}
                  onPointerMove={() => setActive(k)}
                >
                  <span className="graph-root-option-label">{node.label}</span>
                  <small>
                    {[path, count(node.outLinks + node.backlinks, "link"), node.template ? "template" : ""].filter((x) => x !== "").join(" · ")}
                  </small>
                </div>
              );
            })}
          </div>
        ))}
        {sections.length === 0 && <p className="graph-panel-empty">{notes ? `No note title has “${query.trim()}” in it.` : "No notes yet."}</p>}
      </div>
    </div>
  );
}
