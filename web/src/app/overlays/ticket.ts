// The id of the task open in the task sheet, so that the palette and the
// shortcuts know which task "the open task" is.
import { useSyncExternalStore } from "react";

let current: string | null = null;
const listeners = new Set<() => void>();

function notify(): void {
  for (const listener of [...listeners]) listener();
}

export function ticketId(): string | null {
  return current;
}

export function setTicketId(id: string): void {
  if (current === id) return;
  current = id;
  notify();
}

export function clearTicketId(): void {
  if (current === null) return;
  current = null;
  notify();
}

export function subscribeTicket(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function useTicketId(): string | null {
  return useSyncExternalStore(subscribeTicket, ticketId, ticketId);
}
