// What the editor's host gives it for one note in one pane, and how the
// editor's extensions reach the latest one: the host builds a new context
// on every render, and the editor always calls the one last given.
import { StateEffect } from "@codemirror/state";
import type { AttachmentManager } from "../../../core/attachments/manager";
import type { LinkOption } from "../model/links";
import type { OpenWhere } from "../model/openLink";

/** A task as a chip shows it. */
export interface ChipTask {
  title: string;
  done: boolean;
  due: string | null;
  dueTime: string | null;
  priority: number;
}

/** A project offered after "#" on a `/task` line. */
export interface EditorProject {
  id: string;
  name: string;
}

export interface EditorContext {
  /** Whether the link target reaches a live note. */
  exists(target: string): boolean;
  linkOptions(): LinkOption[];
  open(target: string, where?: OpenWhere): void;
  task(id: string): ChipTask | undefined;
  toggleTask(id: string): void;
  /** Opens the task's detail; absent when the host cannot. */
  openTask?: (id: string) => void;
  /** Makes a task of the note from quick-add text; its id, or nothing when the text makes no task. */
  addTask(text: string): string | null | undefined;
  projects(): EditorProject[];
  /** What quick add recognises in the text. */
  preview(text: string): string[];
  attachments: AttachmentManager | null | undefined;
  /** Opens an outside address (a Markdown link's URL). */
  openExternal?: (url: string) => void;
}

/** The latest context, read by every extension when it acts. */
export interface ContextRef {
  current: EditorContext;
}

/** Dispatched when what the decorations show may have changed (links, tasks, attachments). */
export const refreshEffect = StateEffect.define<null>();

/** A context that knows nothing: no notes, tasks or attachments. */
export const emptyContext: EditorContext = {
  exists: () => false,
  linkOptions: () => [],
  open: () => undefined,
  task: () => undefined,
  toggleTask: () => undefined,
  addTask: () => null,
  projects: () => [],
  preview: () => [],
  attachments: null,
};
