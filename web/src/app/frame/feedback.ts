// Whether the feedback dialog was asked for. Once opened, its module stays
// mounted; each new request starts a fresh draft.
import { createStore, useStore } from "../../lib/store";
import type { FeedbackKind } from "../../features/feedback";

interface FeedbackRequest {
  open: boolean;
  requested: boolean;
  /** Counts open requests, so the dialog knows a new one from a re-render. */
  request: number;
  kind?: FeedbackKind;
}

const store = createStore<FeedbackRequest>({ open: false, requested: false, request: 0 });

/** Opens on a bug report; used directly as a click handler. */
export function openFeedback(): void {
  openFeedbackAs("bug");
}

export function openFeedbackAs(kind: FeedbackKind): void {
  const state = store.get();
  store.set({ open: true, requested: true, request: state.request + 1, kind });
}

export function closeFeedback(): void {
  const state = store.get();
  if (state.open) store.set({ ...state, open: false });
}

export function useFeedback(): FeedbackRequest {
  return useStore(store);
}
