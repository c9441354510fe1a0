// What the task lists ask of the frame around them: opening a task, the
// new-task dialog, the project dialogs, and what other features draw in
// them (the note area, the routine's notes field, Getting started). The app installs the real ones
// once; until then (and in tests without a frame) these do nothing.
import type { ReactNode } from "react";
import { createStore, useStore } from "../../../lib/store";
import type { ProjectColourKey } from "../../../lib/theme/palettes";
import type { AddContext } from "../model/quickAdd/addBox";
import type { Task } from "../model/records/task";
import type { NoteMode } from "../model/routines/routine";

export type ProjectDialogKind = "colour" | "calendar" | "priority" | "notes-folder" | "work-log";

export interface NewProjectRequest {
  name: string;
  colour?: ProjectColourKey;
  /** Open the project's page once it is made. */
  go?: boolean;
}

/** What the task detail hands its note area. */
export interface TaskNoteAreaProps {
  task: Task;
  variant: "modal" | "page";
}

/** What the routine editor hands its "Notes" field: the draft's note settings and a way to change them. */
export interface RoutineNotesFieldProps {
  draft: { title: string; projectId: string | null; noteMode: NoteMode; noteId: string | null; templateNoteId: string | null; notesFolderId: string | null };
  onChange(patch: { noteMode?: NoteMode; noteId?: string | null; templateNoteId?: string | null; notesFolderId?: string | null }): void;
}

export interface TaskFramePort {
  /** Opens a task: its sheet, or for now its page. */
  openTask(id: string): void;
  openNewTask(text?: string, context?: AddContext | null): void;
  openProjectDialog(kind: ProjectDialogKind, projectId: string): void;
  hasProjectDialog(kind: ProjectDialogKind): boolean;
  openNewProject(request: NewProjectRequest): void;
  /** Draws the task detail's note area (the notes feature owns it). */
  noteArea(props: TaskNoteAreaProps): ReactNode;
  /** Draws the routine editor's "Notes" field (the notes feature owns its pickers). */
  routineNotesField(props: RoutineNotesFieldProps): ReactNode;
  /** Draws Getting started on Today (the onboarding feature owns it). */
  checklist(): ReactNode;
}

const installed = createStore<Partial<TaskFramePort>>({});

/** Installs the frame's side; returns its removal. */
export function setTaskFramePort(next: Partial<TaskFramePort>): () => void {
  installed.set(next);
  return () => {
    if (installed.get() === next) installed.set({});
  };
}

/** Re-renders once the frame installs its side, for what menus offer. */
export function useFramePort(): void {
  useStore(installed);
}

const port = (): Partial<TaskFramePort> => installed.get();

/** Draws the installed note area, if any; re-renders once it is installed. */
export function useNoteArea(): (props: TaskNoteAreaProps) => ReactNode {
  const draw = useStore(installed).noteArea;
  return (props) => draw?.(props) ?? null;
}

/** Draws the installed routine notes field, if any. */
export function useRoutineNotesField(): (props: RoutineNotesFieldProps) => ReactNode {
  const draw = useStore(installed).routineNotesField;
  return (props) => draw?.(props) ?? null;
}

/** Draws the installed Getting started card, if any. */
export function useChecklist(): () => ReactNode {
  const draw = useStore(installed).checklist;
  return () => draw?.() ?? null;
}

/** The one way rows, toasts and keys open a task. */
export function openTask(id: string): void {
  port().openTask?.(id);
}

export function openNewTask(text = "", context: AddContext | null = null): void {
  port().openNewTask?.(text, context);
}

export function openProjectDialog(kind: ProjectDialogKind, projectId: string): void {
  port().openProjectDialog?.(kind, projectId);
}

export function hasProjectDialog(kind: ProjectDialogKind): boolean {
  return port().hasProjectDialog?.(kind) ?? false;
}

export function openNewProject(request: NewProjectRequest): void {
  port().openNewProject?.(request);
}
