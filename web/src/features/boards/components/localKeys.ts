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
