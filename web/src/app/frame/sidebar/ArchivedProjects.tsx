// Archived projects, behind a collapsed "Archived · N" toggle, each with
// buttons to bring it back or delete it.
import { useId, useState } from "react";
import { Link } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import type { Project } from "../../../features/tasks";
import { Button, IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { unarchiveProjectUndoable } from "../../../features/tasks";
import { projectPath } from "./ProjectRow";
import { useProjectDelete } from "./useProjectDelete";
import "./navRows.css";
import "./ArchivedProjects.css";

export function ArchivedProjects({ projects }: { projects: readonly Project[] }) {
  const engine = useEngine();
  const remove = useProjectDelete(engine);
  const [open, setOpen] = useState(false);
  const id = useId();
  return (
    <div className="nav-archived">
      <Button variant="ghost" size="sm" className="nav-archived__toggle" aria-expanded={open} aria-controls={id} onClick={() => setOpen(!open)}>
        <Icon name={open ? "chevron-down" : "chevron-right"} size={12} />
        Archived · {projects.length}
      </Button>
      {open && (
        <ul id={id} className="nav-list">
          {projects.map((project) => (
            <li key={project.id} className="nav-archived__row">
              <Link to={projectPath(project.id)} className="nav-link nav-archived__link">
                <span className="nav-project__dot is-outlined" style={{ borderColor: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
                <span className="nav-link__label" dir="auto">{project.name}</span>
              </Link>
              <IconButton
                label={`Unarchive ${project.name}`}
                icon="undo"
                size="xs"
                onClick={() => void unarchiveProjectUndoable(engine, project).catch((e: unknown) => console.error("Hollyvane: couldn't unarchive the project", e))}
              />
              <IconButton label={`Delete ${project.name}`} icon="trash" size="xs" onClick={() => remove(project)} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
