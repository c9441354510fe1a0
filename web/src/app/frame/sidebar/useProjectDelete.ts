// Deleting a project from the navigation: when its list or board is on
// screen the page moves to the Inbox, and undoing brings the page back.
import { useLocation, useNavigate } from "react-router";
import type { RecordEngine } from "../../../core/data/engine";
import type { Project } from "../../../features/tasks";
import { segments } from "../titles";
import { deleteProjectUndoable } from "../../../features/tasks";

/** Whether the path shows the project's list or board. */
export function showsProject(pathname: string, projectId: string): boolean {
  const [first, second, third] = segments(pathname);
  return (first === "project" || first === "board") && second === projectId && third === undefined;
}

export function useProjectDelete(engine: RecordEngine): (project: Project) => void {
  const location = useLocation();
  const navigate = useNavigate();
  return (project) => {
    const here = `${location.pathname}${location.search}${location.hash}`;
    const onScreen = showsProject(location.pathname, project.id);
    deleteProjectUndoable(engine, project, onScreen ? () => void navigate(here) : undefined).catch((error: unknown) =>
      console.error("Hollyvane: couldn't delete the project", error),
    );
    if (onScreen) void navigate("/inbox");
  };
}
