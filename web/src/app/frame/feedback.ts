// Whether the feedback dialog was asked for. Once opened, its module stays
// mounted, so a half-written message survives closing it.
import { useSyncExternalStore } from "react";

let state = { open: false, requested: false };
const listeners = new Set<() => void>();

function set(next: typeof state): void {
  state = next;
  for (const listener of [...listeners]) listener();
}

export function openFeedback(): void {
  set({ open: true, requested: true });
}

export function closeFeedback(): void {
  if (state.open) set({ ...state, open: false });
}

export function useFeedback(): { open: boolean; requested: boolean } {
  return useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => state,
    () => state,
  );
}
