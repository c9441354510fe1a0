// The Projects part of the navigation: the heading with its add button, the
// projects in their stored order (dragged, or moved with Alt+arrows), and
// the archived projects behind a toggle.
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import { useEngine, useEngineValue } from "../../../bindings/engineContext";
import { isPlaceholder, lockTouchScroll, useListDrag, withPlaceholder } from "../../../lib/drag";
import { projectTables, type Project } from "../../../features/tasks";
import { Button, IconButton } from "../../../ui/Button";
import { ArchivedProjects } from "./ArchivedProjects";
import { NewProjectForm } from "./NewProjectForm";
import { ProjectRow } from "./ProjectRow";
import { sidebarProjects } from "./sidebarProjects";
import { moveProjectTo } from "../../../features/tasks";
import "./navRows.css";
import "./ProjectList.css";

export const PROJECT_SCOPE = "project";
export const SIDEBAR_LIST = "sidebar";

function focusRow(list: HTMLElement | null, id: string): void {
  requestAnimationFrame(() => {
    const row = list?.querySelector<HTMLElement>(`[data-project="${CSS.escape(id)}"] .nav-project__link`);
    if (row && row !== document.activeElement) row.focus({ preventScroll: false });
  });
}

const fail = (error: unknown) => console.error("Hollyvane: couldn't move the project", error);

const archivedOf = (engine: Parameters<typeof projectTables>[0]) => projectTables(engine).archived;

// Memoised, and following only the projects: a write that changes no project
// and no count (the counts arrive as a new map) redraws nothing here.
export const ProjectList = memo(function ProjectList({ counts, scrollBox }: { counts: ReadonlyMap<string, number>; scrollBox: { current: HTMLElement | null } }) {
  const engine = useEngine(false);
  const active = useEngineValue(sidebarProjects);
  const archived = useEngineValue(archivedOf);
  // The rows' handlers stay the same across renders and read the list here.
  const current = useRef(active);
  useLayoutEffect(() => {
    current.current = active;
  }, [active]);
  const [adding, setAdding] = useState(false);
  const list = useRef<HTMLUListElement>(null);
  const dragged = useRef(false);
  const touched = useRef(false);

  const { drag, start } = useListDrag({
    root: scrollBox,
    scope: PROJECT_SCOPE,
    axis: "y",
    onDrop: (id, _list, index) => {
      const project = active.find((p) => p.id === id);
      if (project) moveProjectTo(engine, project, index).catch(fail);
    },
  });

  useEffect(() => {
    if (drag) dragged.current = true;
  }, [drag]);

  // While a finger drags a project, the navigation must not scroll under it.
  useEffect(() => (scrollBox.current ? lockTouchScroll(scrollBox.current) : undefined), [scrollBox]);

  const move = useCallback(
    (project: Project, step: -1 | 1) => {
      const projects = current.current;
      const at = projects.findIndex((p) => p.id === project.id);
      const to = at + step;
      if (at < 0 || to < 0 || to >= projects.length) return;
      moveProjectTo(engine, project, to)
        .then(() => focusRow(list.current, project.id))
        .catch(fail);
    },
    [engine],
  );

  const press = useCallback(
    (e: PointerEvent<HTMLLIElement>, project: Project) => {
      dragged.current = false;
      touched.current = e.pointerType === "touch";
      if ((e.target as Element).closest("button, input")) return;
      start(e, project.id, SIDEBAR_LIST, current.current.indexOf(project));
    },
    [start],
  );

  const rows = withPlaceholder(active, SIDEBAR_LIST, drag);
  const floating = drag ? active.find((p) => p.id === drag.id) : undefined;

  return (
    <section className="nav-projects" aria-labelledby="nav-projects-heading">
      <div className="nav-heading">
        <h2 id="nav-projects-heading" className="nav-heading__title">
          Projects
        </h2>
        <IconButton label="New project" icon="plus" size="xs" onClick={() => setAdding(true)} />
      </div>
      {adding && <NewProjectForm onDone={() => setAdding(false)} />}
      <ul
        ref={list}
        className="nav-list"
        data-project-list={SIDEBAR_LIST}
        onClickCapture={(e) => {
          // The click that ends a drag is not a click on the row.
          if (!dragged.current) return;
          dragged.current = false;
          e.preventDefault();
          e.stopPropagation();
        }}
        onKeyDownCapture={() => {
          // A click made with the keyboard never ends a drag.
          dragged.current = false;
        }}
        onContextMenu={(e) => {
          if (touched.current) e.preventDefault();
        }}
      >
        {rows.map((row) =>
          isPlaceholder(row) ? (
            <li key="placeholder" className="nav-drop" aria-hidden="true" />
          ) : (
            <ProjectRow
              key={row.id}
              project={row}
              count={counts.get(row.id) ?? 0}
              index={active.indexOf(row)}
              total={active.length}
              onMove={move}
              onPointerDown={press}
            />
          ),
        )}
      </ul>
      {active.length === 0 && !adding && (
        <p className="nav-empty">
          No projects yet —{" "}
          <Button variant="link" onClick={() => setAdding(true)}>
            add one
          </Button>
        </p>
      )}
      {archived.length > 0 && <ArchivedProjects projects={archived} />}
      {drag && floating && (
        <div
          className="nav-drag-float"
          style={{ left: drag.x - drag.dx + 16, top: drag.y + 10, width: Math.max(0, drag.w - 16) }}
          aria-hidden="true"
        >
          <span className="nav-project__dot" style={{ background: `var(--color-cat-${floating.colour.key})` }} />
          <span className="nav-link__label">{floating.name}</span>
        </div>
      )}
    </section>
  );
});
