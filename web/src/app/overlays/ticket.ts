// The id of the task open in the task sheet, so that the palette and the
// shortcuts know which task "the open task" is.
import { createStore, useStore } from "../../lib/store";

const current = createStore<string | null>(null);

export function ticketId(): string | null {
  return current.get();
}

export function setTicketId(id: string): void {
  current.set(id);
}

export function clearTicketId(): void {
  current.set(null);
}

export function subscribeTicket(listener: () => void): () => void {
  return current.subscribe(listener);
}

export function useTicketId(): string | null {
  return useStore(current);
}
