// What the task lists ask of the frame around them: opening a task, the
// new-task dialog, the project dialogs, and what other features draw in
// them (the note area, the routine's notes field, Getting started). The app installs the real ones
// once; until then (and in tests without a frame) these do nothing.
import type { ReactNode } from "react";
import type { RecordEngine } from "../../../core/data/engine";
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
  /** Where the focus goes once the dialog is gone (the add box that asked), instead of the control that opened it. */
  returnFocus?: () => void;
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

/** A focus session of a task, as the Time section lists it. */
export interface TaskFocusSession {
  id: string;
  kind: "five" | "focus" | "break" | "manual";
  start: number;
  /** null while running. */
  end: number | null;
}

/** What the detail and the lists need of the game and the focus timer (the features above own them). */
export interface TaskWorkPort {
  /** Whether the game mode is on, and whether Inbox tasks earn XP. */
  game(engine: RecordEngine): { on: boolean; inboxXp: boolean };
  /** Starts a five-minute session on the task. */
  justFive(engine: RecordEngine, taskId: string): void;
  /** The task's focus sessions, breaks included, by start. */
  sessions(engine: RecordEngine, taskId: string): TaskFocusSession[];
  /** Starts a plain timer on the task. */
  startTimer(engine: RecordEngine, taskId: string): void;
  stopTimer(engine: RecordEngine, sessionId: string): void;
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
  /** The game and the focus timer. */
  work: TaskWorkPort;
  /** The notes folders, in tree order with their depths, and making a root folder (the notes feature owns them). */
  notesFolders: {
    list(engine: RecordEngine): { id: string; name: string; depth: number }[];
    create(engine: RecordEngine, name: string): Promise<string>;
  };
  /** The sprints a task can join, besides the backlog (the boards feature owns them). */
  sprints(engine: RecordEngine, task: Task): { id: string; label: string }[];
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

const NO_GAME = { on: false, inboxXp: true };

/** The game and timer side; without it the game is off and the timer offers nothing. */
export function useWork(): TaskWorkPort | null {
  return useStore(installed).work ?? null;
}

/** The game mode as the frame reports it; off without a frame. */
export function gameOf(engine: RecordEngine): { on: boolean; inboxXp: boolean } {
  return port().work?.game(engine) ?? NO_GAME;
}

/** The sprint choices, or null while no frame offers sprints. */
export function useSprints(): TaskFramePort["sprints"] | null {
  return useStore(installed).sprints ?? null;
}

/** The notes folders side, or null without a frame. */
export function useNotesFolders(): TaskFramePort["notesFolders"] | null {
  return useStore(installed).notesFolders ?? null;
}

/** The game and timer side as installed now, for code outside React. */
export function workPort(): TaskWorkPort | null {
  return port().work ?? null;
}
