// Edits to an open occurrence wait here until the user says whether they
// apply to this occurrence or to more of the series. First in, first shown.
import { createStore, useStore } from "../../../../lib/store";
import type { RoutineChanges } from "../routineEdits/changes";
import type { Task } from "../records/task";

export interface ScopeRequest {
  readonly routineId: string;
  readonly occurrence: Task;
  readonly patch: RoutineChanges;
  /** The plain write of the task, held back: what "This occurrence" runs. */
  readonly thisOne: () => Promise<void>;
}

const queue = createStore<readonly ScopeRequest[]>([]);

export function askScope(request: ScopeRequest): void {
  queue.update((items) => [...items, request]);
}

/** The request shown now, if any. */
export function currentScopeRequest(): ScopeRequest | null {
  return queue.get()[0] ?? null;
}

/** Removes the request shown now (answered, cancelled or dropped). */
export function finishScopeRequest(request: ScopeRequest): void {
  queue.update((items) => (items[0] === request ? items.slice(1) : items.filter((r) => r !== request)));
}

export function useScopeRequest(): ScopeRequest | null {
  return useStore(queue)[0] ?? null;
}

/** Test support. */
export function clearScopeQueue(): void {
  queue.set([]);
}
