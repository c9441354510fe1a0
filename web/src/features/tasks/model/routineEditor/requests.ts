// Which routine editor is open, if any: one at a time, with one host.
import { createStore, useStore } from "../../../../lib/store";

export type RoutineEditorRequest =
  | { kind: "new" }
  | { kind: "edit"; routineId: string; occurrenceId?: string }
  | { kind: "duplicate"; routineId: string }
  | { kind: "fromTask"; taskId: string };

const current = createStore<RoutineEditorRequest | null>(null);

export function openRoutineEditor(request: RoutineEditorRequest): void {
  current.set(request);
}

export function closeRoutineEditor(): void {
  current.set(null);
}

export function useRoutineEditorRequest(): RoutineEditorRequest | null {
  return useStore(current);
}
