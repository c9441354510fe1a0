// The per-project dialogs that the navigation's project menu opens (colour,
// calendar, default priority, notes folder, work-log export). Each dialog
// registers itself here; the menu offers only the dialogs that exist, and
// the frame shows the one asked for.
import { useSyncExternalStore, type ComponentType } from "react";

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
let request: ProjectDialogRequest | null = null;
const listeners = new Set<() => void>();

function changed(): void {
  for (const listener of [...listeners]) listener();
}

export function registerProjectDialog(kind: ProjectDialogKind, dialog: ComponentType<ProjectDialogProps>): void {
  dialogs.set(kind, dialog);
}

export function hasProjectDialog(kind: ProjectDialogKind): boolean {
  return dialogs.has(kind);
}

export function projectDialog(kind: ProjectDialogKind): ComponentType<ProjectDialogProps> | undefined {
  return dialogs.get(kind);
}

export function openProjectDialog(kind: ProjectDialogKind, projectId: string): void {
  if (!dialogs.has(kind)) return;
  request = { kind, projectId };
  changed();
}

export function closeProjectDialog(): void {
  if (request === null) return;
  request = null;
  changed();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function useProjectDialogRequest(): ProjectDialogRequest | null {
  return useSyncExternalStore(
    subscribe,
    () => request,
    () => null,
  );
}
