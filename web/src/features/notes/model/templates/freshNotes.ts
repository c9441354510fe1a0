// Fresh notes: made by "New note" and left untouched, they are deleted
// again when left. The tests here only say whether a note may go; the page
// holds the lock and runs the delete.
import { isBlankNote } from "../create";
import { isUntitledTitle } from "../titles";

export const FRESH_KEY = "notes.fresh";
export const FRESH_LIMIT = 20;
export const FRESH_LOCK_PREFIX = "hollyvane:fresh-note:";
/** An earlier build's lock name, still honoured when another tab holds it. */
export const FORMER_FRESH_LOCK_PREFIX = "plosk:fresh-note:";

export const freshLockNames = (noteId: string): [string, string] => [FRESH_LOCK_PREFIX + noteId, FORMER_FRESH_LOCK_PREFIX + noteId];

export interface DiscardFacts {
  /** The note exists, is live and is not a template. */
  liveNote: boolean;
  isTemplate: boolean;
  storedTitle: string;
  /** The title field's text while it is being edited, else null. */
  titleDraft: string | null;
  /** The body's text, or undefined when it is not on this device. */
  bodyText: string | undefined;
  liveTasks: number;
  /** The service holds a newer body than this device: someone wrote in it. */
  bodyAhead: boolean;
  /** Changed (title, body, folder) after it was marked fresh, here or elsewhere. */
  changedSinceMarked: boolean;
}

/** Whether a fresh note is still untouched and may be deleted. */
export function passesDiscardTest(facts: DiscardFacts): boolean {
  if (!facts.liveNote || facts.isTemplate) return false;
  if (!isBlankNote({ title: facts.storedTitle }, facts.bodyText)) return false;
  if (facts.titleDraft !== null && !isUntitledTitle(facts.titleDraft)) return false;
  if (facts.liveTasks > 0) return false;
  return !facts.bodyAhead && !facts.changedSinceMarked;
}

/** The pane a fresh note was opened in, and the note that pane showed before. */
export interface FreshOrigin {
  pane: string;
  previous: string | null;
}

/**
 * Where the panes still showing a discarded note go: the pane it was opened
 * in back to its earlier note when that is live, every other pane (and that
 * one otherwise) to no note.
 */
export function panesAfterDiscard(
  panes: Readonly<Record<string, { noteId: string | null }>>,
  noteId: string,
  origin: FreshOrigin | null,
  isLive: (noteId: string) => boolean,
): { pane: string; noteId: string | null }[] {
  return Object.entries(panes)
    .filter(([, p]) => p.noteId === noteId)
    .map(([pane]) => {
      const back = origin !== null && origin.pane === pane && origin.previous !== null && origin.previous !== noteId && isLive(origin.previous);
      return { pane, noteId: back ? origin.previous : null };
    });
}

/** The stored list: note ids, newest last, at most twenty. */
export function readFreshList(text: string | null): string[] {
  if (text === null) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? [...new Set(value.filter((v): v is string => typeof v === "string" && v !== ""))].slice(-FRESH_LIMIT) : [];
  } catch {
    return [];
  }
}

export function withFresh(list: readonly string[], noteId: string): string[] {
  return [...list.filter((id) => id !== noteId), noteId].slice(-FRESH_LIMIT);
}

export function withoutFresh(list: readonly string[], noteId: string): string[] {
  return list.filter((id) => id !== noteId);
}
