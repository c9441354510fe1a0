// The board's device-local keys: the selected view, the subtasks-as-cards
// switch and the former preferences. A write wakes every reader.
import { readKey, removeKey, scopedKey, writeKey } from "../../../core/storage";
import { createStore, useStore } from "../../../lib/store";

const version = createStore(0);
const bump = () => version.update((n) => n + 1);

export function useLocalKeys(): number {
  return useStore(version);
}

export const selectedViewKey = (boardId: string) => scopedKey(`board.${boardId}.view`);
const subtasksKey = (boardId: string) => scopedKey(`board.${boardId}.subtasks`);
const legacyKey = (boardId: string) => scopedKey(`board.${boardId}`);

export function readSelectedView(boardId: string): string | null {
  return readKey(selectedViewKey(boardId));
}

export function writeSelectedView(boardId: string, viewId: string): void {
  writeKey(selectedViewKey(boardId), viewId);
  bump();
}

export function readSubtaskCards(boardId: string): boolean {
  return readKey(subtasksKey(boardId)) === "1";
}

export function writeSubtaskCards(boardId: string, on: boolean): void {
  if (on) writeKey(subtasksKey(boardId), "1");
  else removeKey(subtasksKey(boardId));
  bump();
}

export function readLegacyPrefs(boardId: string): string | null {
  return readKey(legacyKey(boardId));
}

const collapsedKey = (viewId: string) => scopedKey(`view.${viewId}.collapsed`);

/** The collapsed group keys stored for a view; anything unreadable counts as none. */
export function parseCollapsed(stored: string | null): string[] {
  if (stored === null) return [];
  try {
    const value: unknown = JSON.parse(stored);
    return Array.isArray(value) ? [...new Set(value.filter((v): v is string => typeof v === "string"))] : [];
  } catch {
    return [];
  }
}

export function readCollapsed(viewId: string): string[] {
  return parseCollapsed(readKey(collapsedKey(viewId)));
}

/** Switches one group; the key goes away when nothing is collapsed. */
export function toggleCollapsed(viewId: string, lane: string): void {
  const current = readCollapsed(viewId);
  const next = current.includes(lane) ? current.filter((k) => k !== lane) : [...current, lane];
  if (next.length === 0) removeKey(collapsedKey(viewId));
  else writeKey(collapsedKey(viewId), JSON.stringify(next));
  bump();
}
