// The overlays that any page or shortcut can open: the command palette, the
// shortcut sheet and the new-task dialog. The frame mounts them once and
// shows whatever this store says.
import { createStore, useStore } from "../../lib/store";
import { ticketId } from "./ticket";

/** The palette's first page: the main list, or a step that asks for one more choice. */
export type PalettePage = "main" | "move" | "priority" | "size" | "colour" | "new-project";

export interface PaletteRequest {
  readonly page: PalettePage;
  /** The task the palette's task commands act on. */
  readonly taskId: string | null;
}

/** Defaults for a new task given by whoever opened the dialog. */
export interface NewTaskContext {
  readonly projectId?: string | null;
  readonly due?: string | null;
  readonly sprintId?: string | null;
}

export interface Overlays {
  readonly palette: PaletteRequest | null;
  readonly sheet: boolean;
  /** The new-task dialog's initial text, or null while it is closed. */
  readonly newTask: string | null;
  readonly newTaskContext: NewTaskContext | null;
}

const CLOSED: Overlays = { palette: null, sheet: false, newTask: null, newTaskContext: null };

const store = createStore<Overlays>(CLOSED);

function update(next: Partial<Overlays>): void {
  store.update((state) => ({ ...state, ...next }));
}

export function overlays(): Overlays {
  return store.get();
}

export function subscribeOverlays(listener: () => void): () => void {
  return store.subscribe(listener);
}

export function useOverlays(): Overlays {
  return useStore(store);
}

/** The task of the focused task row or board card, if any. */
export function focusedTaskId(doc: Document | undefined = typeof document !== "undefined" ? document : undefined): string | null {
  const item = doc?.activeElement?.closest("[data-task-row], [data-card]");
  if (!item) return null;
  const id = item.getAttribute("data-task-row") ?? item.getAttribute("data-card");
  return id ? id : null;
}

export function openPalette(page: PalettePage = "main"): void {
  update({ palette: { page, taskId: ticketId() ?? focusedTaskId() } });
}

export function closePalette(): void {
  if (overlays().palette) update({ palette: null });
}

export function togglePalette(): void {
  if (overlays().palette) closePalette();
  else openPalette();
}

export function openSheet(): void {
  update({ sheet: true, palette: null });
}

export function closeSheet(): void {
  if (overlays().sheet) update({ sheet: false });
}

export function openNewTask(text = "", context: NewTaskContext | null = null): void {
  update({ newTask: text, newTaskContext: context, palette: null });
}

export function closeNewTask(): void {
  const { newTask, newTaskContext } = overlays();
  if (newTask !== null || newTaskContext !== null) update({ newTask: null, newTaskContext: null });
}

/** Test support. */
export function resetOverlaysForTests(): void {
  store.set(CLOSED);
}
