// One project in the navigation: colour dot, name, open-task count, a menu
// and a link to its board. Rows are dragged by the list around them.
// A row follows only what it shows: it is memoised, holds the engine without
// following it, and reads the few engine values its menu names through
// selectors, so a write elsewhere (a task completed) redraws no row.
import { memo, type KeyboardEvent, type PointerEvent } from "react";
import { Link, NavLink, useLocation, useNavigate } from "react-router";
import { useEngine, useEngineValue } from "../../../bindings/engineContext";
import { shortcutLabel } from "../../../lib/keymap";
import { useCalendars, useCalendarSettingsValues } from "../../../features/calendar";
import { calendarLabel, defaultPriorityLabel, folderName, taskSettings, type Project } from "../../../features/tasks";
import { IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { cx } from "../../../ui/cx";
import { hasProjectDialog, openProjectDialog, type ProjectDialogKind } from "../projectDialogs";
import { segments } from "../titles";
import { archiveProjectUndoable } from "../../../features/tasks";
import { useProjectDelete } from "./useProjectDelete";
import "./navRows.css";
import "./ProjectRow.css";

export interface ProjectRowProps {
  project: Project;
  count: number;
  index: number;
  /** Active projects in the list. */
  total: number;
  /** Kept the same across renders, so the row's memo holds. */
  onMove: (project: Project, step: -1 | 1) => void;
  /** Kept the same across renders, so the row's memo holds. */
  onPointerDown: (e: PointerEvent<HTMLLIElement>, project: Project) => void;
}

export const projectPath = (id: string): string => `/project/${encodeURIComponent(id)}`;
export const boardPath = (id: string): string => `/board/${encodeURIComponent(id)}`;

export const ProjectRow = memo(function ProjectRow({ project, count, index, total, onMove, onPointerDown }: ProjectRowProps) {
  const engine = useEngine(false);
  const navigate = useNavigate();
  const location = useLocation();
  const remove = useProjectDelete(engine);
  const [first, second] = segments(location.pathname);
  const boardActive = first === "board" && second === project.id;
  const name = project.name;

  const dialog = (kind: ProjectDialogKind, label: string, hint?: string): MenuItem[] =>
    hasProjectDialog(kind) ? [{ label, ...(hint ? { hint } : {}), onSelect: () => openProjectDialog(kind, project.id) }] : [];
  const folderId = project.notesFolderId;
  const folder = useEngineValue((e) => (folderId ? folderName(e, folderId) : "None"));
  const taskDefaultPriority = useEngineValue((e) => taskSettings(e).defaultPriority);
  const calendars = useCalendars();
  const calendarSettings = useCalendarSettingsValues();
  const calendar = calendarLabel(project.calendarId, calendarSettings.defaultCalendarId, calendars);

  const items: MenuItem[] = [
    { label: "Open board", icon: "board", onSelect: () => void navigate(boardPath(project.id)) },
    {
      label: "Progress",
      icon: "chart",
      onSelect: () => void navigate(`/metrics?tab=time&project=${encodeURIComponent(project.id)}`),
    },
    ...dialog("colour", "Colour…"),
    ...dialog("calendar", `Calendar: ${calendar}…`),
    ...dialog("priority", "Default priority…", defaultPriorityLabel(project.defaultPriority, taskDefaultPriority)),
    ...dialog("notes-folder", "Notes folder…", folder),
    ...dialog("work-log", "Export work log…"),
    { label: "Move up", icon: "arrow-up", hint: shortcutLabel("project.move-up"), disabled: index === 0, onSelect: () => onMove(project, -1) },
    {
      label: "Move down",
      icon: "arrow-down",
      hint: shortcutLabel("project.move-down"),
      disabled: index >= total - 1,
      onSelect: () => onMove(project, 1),
    },
    "separator",
    {
      label: "Archive project",
      icon: "archive",
      onSelect: () => void archiveProjectUndoable(engine, project).catch((e: unknown) => console.error("Hollyvane: couldn't archive the project", e)),
    },
    { label: "Delete project", icon: "trash", danger: true, onSelect: () => remove(project) },
  ];

  const onKeyDown = (e: KeyboardEvent<HTMLLIElement>) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    if (e.key !== "ArrowUp" && e.key !== "ArrowDown") return;
    e.preventDefault();
    e.stopPropagation();
    onMove(project, e.key === "ArrowUp" ? -1 : 1);
  };

  return (
    <li
      className="nav-project"
      data-project={project.id}
      onPointerDown={(e) => onPointerDown(e, project)}
      onKeyDown={onKeyDown}
    >
      <NavLink to={projectPath(project.id)} className="nav-link nav-project__link" draggable={false}>
        <span className="nav-project__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
        <span className="nav-link__label" dir="auto">{name}</span>
      </NavLink>
      <span className="nav-project__tail">
        {count > 0 && (
          <span className="nav-count nav-project__count" aria-label={`${count} open`}>
            {count}
          </span>
        )}
        <Menu
          label={`${name} options`}
          title={name}
          items={items}
          size="sm"
          trigger={(props) => (
            <IconButton
              {...props}
              label={`${name} options`}
              icon="more"
              size="xs"
              noTooltip={props["aria-expanded"]}
              className="nav-project__menu"
            />
          )}
        />
      </span>
      <Link
        to={boardPath(project.id)}
        className={cx("nav-board-link", boardActive && "is-active")}
        title={`${name} board`}
        aria-label={`${name} board`}
        aria-current={boardActive ? "page" : undefined}
        draggable={false}
      >
        <Icon name="board" size={14} />
      </Link>
    </li>
  );
});
