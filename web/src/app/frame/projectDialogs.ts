// The project dialogs: the new-project dialog and the per-project ones the
// navigation's project menu and the project page open (colour, calendar,
// default priority, notes folder, work-log export). Each dialog registers
// here; menus offer only the dialogs that exist, and the frame shows the one
// asked for.
import { createElement, type ComponentType, type ReactElement } from "react";
import {
  NewProjectDialog,
  ProjectCalendarDialog,
  ProjectColourDialog,
  ProjectNotesFolderDialog,
  ProjectPriorityDialog,
  type NewProjectRequest,
} from "../../features/tasks";
import { WorkLogDialog } from "../../features/worklog";
import { createStore, useStore } from "../../lib/store";

export type ProjectDialogKind = "colour" | "calendar" | "priority" | "notes-folder" | "work-log";

export interface ProjectDialogProps {
  projectId: string;
  onClose: () => void;
}

export type ProjectDialogRequest =
  | { readonly kind: ProjectDialogKind; readonly projectId: string }
  | ({ readonly kind: "new" } & Readonly<NewProjectRequest>);

const dialogs = new Map<ProjectDialogKind, ComponentType<ProjectDialogProps>>();
const request = createStore<ProjectDialogRequest | null>(null);

export function registerProjectDialog(kind: ProjectDialogKind, dialog: ComponentType<ProjectDialogProps>): void {
  dialogs.set(kind, dialog);
}

registerProjectDialog("colour", ProjectColourDialog);
registerProjectDialog("calendar", ProjectCalendarDialog);
registerProjectDialog("priority", ProjectPriorityDialog);
registerProjectDialog("notes-folder", ProjectNotesFolderDialog);
registerProjectDialog("work-log", WorkLogDialog);

export function hasProjectDialog(kind: ProjectDialogKind): boolean {
  return dialogs.has(kind);
}

export function projectDialog(kind: ProjectDialogKind): ComponentType<ProjectDialogProps> | undefined {
  return dialogs.get(kind);
}

/** The dialog a request asks for, closing through `onClose`; null when that dialog does not exist. */
export function renderProjectDialog(request: ProjectDialogRequest, onClose: () => void): ReactElement | null {
  if (request.kind === "new") {
    const { kind: _kind, ...rest } = request;
    return createElement(NewProjectDialog, { ...rest, onClose });
  }
  const dialog = dialogs.get(request.kind);
  return dialog ? createElement(dialog, { projectId: request.projectId, onClose }) : null;
}

export function openProjectDialog(kind: ProjectDialogKind, projectId: string): void {
  if (!dialogs.has(kind)) return;
  request.set({ kind, projectId });
}

/** The New project dialog; a blank name opens nothing. */
export function openNewProjectDialog(next: NewProjectRequest): void {
  if (next.name.trim() === "") return;
  request.set({ kind: "new", ...next });
}

export function closeProjectDialog(): void {
  request.set(null);
}

export function useProjectDialogRequest(): ProjectDialogRequest | null {
  return useStore(request);
}
