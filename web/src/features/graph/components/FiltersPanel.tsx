// The Filters popover's content: folders, tags and the "Show" toggles.
import { useMemo, useState } from "react";
import { Button, Checkbox, Switch } from "../../../ui";
import { activeFilterCount, coveredByChosen, filterCountText, folderRows, tagChips, toggleCounts, toggleFolder } from "../model/panels";
import type { GraphModel } from "../model/types";
import type { GraphFilters, GraphToggles } from "../model/visibility";

interface FiltersPanelProps {
  model: GraphModel;
  filters: GraphFilters;
  toggles: GraphToggles;
  phone: boolean;
  onFilters: (f: GraphFilters) => void;
  onToggles: (t: GraphToggles) => void;
  onReset: () => void;
}

const SHOW: { key: keyof GraphToggles; label: string; detail?: string }[] = [
  { key: "orphans", label: "Orphans", detail: "Notes with no links" },
  { key: "templates", label: "Templates" },
  { key: "unresolved", label: "Unresolved links", detail: "Links to notes that don’t exist yet" },
  { key: "attachments", label: "Attachments" },
  { key: "tasks", label: "Tasks", detail: "Open tasks of the notes shown" },
  { key: "projects", label: "Projects", detail: "The projects of those tasks" },
];

export function FiltersPanel({ model, filters, toggles, phone, onFilters, onToggles, onReset }: FiltersPanelProps) {
  const rows = useMemo(() => folderRows(model), [model]);
  const [closed, setClosed] = useState<Set<string>>(() => new Set(rows.length > (phone ? 8 : 24) ? rows.filter((r) => r.hasChildren).map((r) => r.id) : []));
  const [tagQuery, setTagQuery] = useState("");
  const tags = useMemo(() => tagChips(model, filters.tags, tagQuery), [model, filters.tags, tagQuery]);
  const counts = useMemo(() => toggleCounts(model), [model]);
  const active = activeFilterCount(model, filters, toggles);

  const hiddenBy = new Set<string>();
  const shownRows = rows.filter((r) => {
    const parent = model.folders.get(r.id)?.parentId ?? null;
    if (parent !== null && (closed.has(parent) || hiddenBy.has(parent))) {
      hiddenBy.add(r.id);
      return false;
    }
    return true;
  });

  return (
    <div className="graph-filters">
      {rows.length > 0 && (
        <section aria-label="Folders">
          <h3 className="graph-panel-heading">Folders</h3>
          <button type="button" className="graph-filter-all" aria-pressed={filters.folders.length === 0} onClick={() => onFilters({ ...filters, folders: [] })}>
            All folders
          </button>
          <div className="graph-folder-rows">
            {shownRows.map((r) => {
              const covered = coveredByChosen(model, filters.folders, r.id);
              return (
                <div key={r.id} className="graph-folder-row" style={{ paddingInlineStart: r.depth * 14 }}>
                  {r.hasChildren ? (
                    <button
                      type="button"
                      className="graph-chevron"
                      aria-label={closed.has(r.id) ? `Expand ${r.name}` : `Collapse ${r.name}`}
                      aria-expanded={!closed.has(r.id)}
                      onClick={() =>
                        setClosed((c) => {
                          const next = new Set(c);
                          if (next.has(r.id)) next.delete(r.id);
                          else next.add(r.id);
                          return next;
                        })
                      }
                    >
                      {closed.has(r.id) ? "▸" : "▾"}
                    </button>
                  ) : (
                    <span className="graph-chevron" />
                  )}
                  <Checkbox
                    checked={covered || filters.folders.includes(r.id)}
                    disabled={covered}
                    label={
                      <>
                        {r.name} <span className="graph-count">{r.count.toLocaleString()}</span>
                      </>
                    }
                    onChange={() => onFilters({ ...filters, folders: toggleFolder(model, filters.folders, r.id) })}
                  />
                </div>
              );
            })}
          </div>
        </section>
      )}
      {tags.total > 0 && (
        <section aria-label="Tags">
          <h3 className="graph-panel-heading">Tags</h3>
          {tags.total > 12 && (
            <input type="search" className="graph-field" aria-label="Search tags" placeholder="Search tags" value={tagQuery} onChange={(e) => setTagQuery(e.target.value)} />
          )}
          <div className="graph-chips">
            {tags.chips.map((c) => (
              <button
                key={c.tag}
                type="button"
                className="graph-chip-toggle"
                aria-pressed={c.chosen}
                title={c.tag.includes("/") ? `#${c.tag} and the tags under it` : undefined}
                onClick={() => onFilters({ ...filters, tags: c.chosen ? filters.tags.filter((t) => t !== c.tag) : [...filters.tags, c.tag] })}
              >
                #{c.tag} <span className="graph-count">{c.count.toLocaleString()}</span>
              </button>
            ))}
          </div>
          {tags.chips.length === 0 && <p className="graph-panel-empty">No tag has “{tagQuery.trim()}” in it.</p>}
          {tags.more > 0 && <p className="graph-panel-note">{tags.more.toLocaleString()} more: search to find them</p>}
        </section>
      )}
      <section aria-label="Show">
        <h3 className="graph-panel-heading">Show</h3>
        {SHOW.map((s) => (
          <div key={s.key} className="graph-toggle-row">
            <Switch
              checked={toggles[s.key]}
              onChange={(on) => onToggles({ ...toggles, [s.key]: on })}
              label={
                <>
                  {s.label} <span className="graph-count">{counts[s.key].toLocaleString()}</span>
                  {s.detail && <small>{s.detail}</small>}
                </>
              }
            />
          </div>
        ))}
      </section>
      {active > 0 && (
        <div className="graph-filters-foot">
          <span>{filterCountText(active)}</span>
          <Button size="sm" variant="ghost" onClick={onReset}>
            Reset filters
          </Button>
        </div>
      )}
    </div>
  );
}
