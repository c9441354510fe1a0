// Titles: the normal form every comparison uses, the shown titles that mark
// same-titled notes in one folder, and fresh "Untitled" titles.
import type { FolderView, NoteView } from "./views";

export const UNTITLED = "Untitled";
export const CONFLICT_SUFFIX = " (conflict)";

/** Trimmed and lower-cased: how titles, aliases and link targets compare. */
export function normalizeTitle(text: string): string {
  return text.trim().toLowerCase();
}

/** "Untitled", optionally followed by a space and digits (normalised). */
export function isUntitledTitle(title: string): boolean {
  return /^untitled(?: \d+)?$/.test(normalizeTitle(title));
}

/** Oldest first: by creation time, then id. */
export function compareByAge(a: NoteView, b: NoteView): number {
  return a.createdAt - b.createdAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
}

export interface DisplayTitles {
  titles: Map<string, string>;
  /** Notes shown with the conflict suffix. */
  conflicts: Set<string>;
}

/** Shown titles and the notes marked as conflicts. */
export function displayTitleInfo(notes: readonly NoteView[], folders: readonly FolderView[]): DisplayTitles {
  const live = new Set(folders.map((f) => f.id));
  const groups = new Map<string, NoteView[]>();
  for (const note of notes) {
    const folder = note.folderId !== null && live.has(note.folderId) ? note.folderId : "";
    const key = `${folder}\u0000${normalizeTitle(note.title)}`;
    const group = groups.get(key);
    if (group) group.push(note);
    else groups.set(key, [note]);
  }
  const titles = new Map<string, string>();
  const conflicts = new Set<string>();
  for (const group of groups.values()) {
    group.sort(compareByAge);
    group.forEach((note, i) => {
      const shown = note.title.trim() === "" ? UNTITLED : note.title;
      if (i === 0) titles.set(note.id, shown);
      else {
        titles.set(note.id, shown + CONFLICT_SUFFIX);
        conflicts.add(note.id);
      }
    });
  }
  return { titles, conflicts };
}

/** Note id → shown title. */
export function displayTitles(notes: readonly NoteView[], folders: readonly FolderView[]): Map<string, string> {
  return displayTitleInfo(notes, folders).titles;
}

/** The line a note shown as a conflict carries. */
export function conflictLine(displayTitle: string): string {
  return `Another note in this folder has the same title; this one is shown as “${displayTitle}”.`;
}

/** The base, or the first of "base 2", "base 3", … that no note has. */
export function uniqueTitle(notes: readonly Pick<NoteView, "title">[], base: string): string {
  const taken = new Set(notes.map((n) => normalizeTitle(n.title)));
  if (!taken.has(normalizeTitle(base))) return base;
  for (let n = 2; ; n++) {
    const candidate = `${base} ${n}`;
    if (!taken.has(normalizeTitle(candidate))) return candidate;
  }
}
