// The per-project dialogs that the navigation's project menu opens (colour,
// calendar, default priority, notes folder, work-log export). Each dialog
// registers itself here; the menu offers only the dialogs that exist, and
// the frame shows the one asked for.
import { createElement, type ComponentType, type ReactElement } from "react";
import { createStore, useStore } from "../../lib/store";

export type ProjectDialogKind = "colour" | "calendar" | "priority" | "notes-folder" | "work-log";

export interface ProjectDialogProps {
  projectId: string;
  onClose: () => void;
}

export interface ProjectDialogRequest {
  readonly kind: ProjectDialogKind;
  readonly projectId: string;
}

const dialogs = new Map<ProjectDialogKind, ComponentType<ProjectDialogProps>>();
const request = createStore<ProjectDialogRequest | null>(null);

export function registerProjectDialog(kind: ProjectDialogKind, dialog: ComponentType<ProjectDialogProps>): void {
  dialogs.set(kind, dialog);
}

export function hasProjectDialog(kind: ProjectDialogKind): boolean {
  return dialogs.has(kind);
}

export function projectDialog(kind: ProjectDialogKind): ComponentType<ProjectDialogProps> | undefined {
  return dialogs.get(kind);
}

/** The dialog a request asks for, closing through `onClose`; null when that dialog does not exist. */
export function renderProjectDialog(request: ProjectDialogRequest, onClose: () => void): ReactElement | null {
  const dialog = dialogs.get(request.kind);
  return dialog ? createElement(dialog, { projectId: request.projectId, onClose }) : null;
}

export function openProjectDialog(kind: ProjectDialogKind, projectId: string): void {
  if (!dialogs.has(kind)) return;
  request.set({ kind, projectId });
}

export function closeProjectDialog(): void {
  request.set(null);
}

export function useProjectDialogRequest(): ProjectDialogRequest | null {
  return useStore(request);
}
