// "Show progress for": all projects, one live project, the Inbox, or an
// archived project from a second list; shared by Progress and Metrics.
import { useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { buttonClass, IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { projectTables, type Project } from "../../tasks";
import type { MetricsProject } from "../model/scope";
import "./ProjectPicker.css";

function Dot({ project }: { project: Project }) {
  const colour = `var(--color-cat-${project.colour.key})`;
  return project.archivedAt !== null ? (
    <span className="project-picker__dot is-outlined" style={{ borderColor: colour }} aria-hidden="true" />
  ) : (
    <span className="project-picker__dot" style={{ background: colour }} aria-hidden="true" />
  );
}

export function ProjectPicker({ engine, scope, onChange }: { engine: RecordEngine; scope: MetricsProject; onChange: (next: MetricsProject) => void }) {
  const [archivedView, setArchivedView] = useState(false);
  const tables = projectTables(engine);
  const current = typeof scope === "string" ? tables.liveById.get(scope) : undefined;
  const choose = (next: MetricsProject) => () => {
    setArchivedView(false);
    onChange(next);
  };
  const items: MenuItem[] = archivedView
    ? [
        { label: "Back", icon: "arrow-left", keepOpen: true, onSelect: () => setArchivedView(false) },
        { heading: "Archived projects" },
        ...tables.archived.map((p): MenuItem => ({ label: p.name, icon: "archive", checked: scope === p.id, onSelect: choose(p.id) })),
      ]
    : [
        { label: "All projects", checked: scope === undefined, onSelect: choose(undefined) },
        ...tables.active.map((p): MenuItem => ({ label: p.name, icon: "folder", checked: scope === p.id, onSelect: choose(p.id) })),
        { label: "Inbox", icon: "inbox", checked: scope === null, onSelect: choose(null) },
        ...(tables.archived.length > 0
          ? ["separator" as const, { label: `Archived (${tables.archived.length})…`, icon: "archive" as const, keepOpen: true, onSelect: () => setArchivedView(true) }]
          : []),
      ];
  return (
    <div className="project-picker">
      <Menu
        label="Show progress for"
        title="Show progress for"
        align="start"
        items={items}
        trigger={(props) => (
          <button {...props} type="button" className={buttonClass({ variant: "secondary", size: "sm" })} title="Show progress for one project, or all of them">
            {scope === null ? <Icon name="inbox" size={14} /> : current ? <Dot project={current} /> : null}
            <span>{scope === null ? "Inbox" : current ? current.name : "All projects"}</span>
            {current && current.archivedAt !== null && <span className="project-picker__muted">(archived)</span>}
            <Icon name="chevron-down" size={12} />
          </button>
        )}
      />
      {scope !== undefined && <IconButton icon="close" size="sm" label="Clear: show all projects" onClick={() => onChange(undefined)} />}
    </div>
  );
}
