// Whether the feedback dialog was asked for. Once opened, its module stays
// mounted, so a half-written message survives closing it.
import { createStore, useStore } from "../../lib/store";

const store = createStore({ open: false, requested: false });

export function openFeedback(): void {
  store.set({ open: true, requested: true });
}

export function closeFeedback(): void {
  const state = store.get();
  if (state.open) store.set({ ...state, open: false });
}

export function useFeedback(): { open: boolean; requested: boolean } {
  return useStore(store);
}
