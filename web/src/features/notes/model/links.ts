// Wiki links: two opening brackets, a target, an optional "#" heading and
// "|" label, two closing brackets. Targets resolve to notes by title, then
// by alias; the oldest note holding a title receives every link to it.
import { compareByAge, isUntitledTitle, normalizeTitle } from "./titles";
import type { NoteView } from "./views";

export interface WikiLink {
  /** Span of the whole link, brackets included. */
  from: number;
  to: number;
  target: string;
  heading: string | null;
  label: string | null;
}

const WIKI_LINK = /\[\[([^[\]\r\n]+?)\]\]/g;

export function parseWikiLinks(text: string): WikiLink[] {
  const out: WikiLink[] = [];
  for (const match of text.matchAll(WIKI_LINK)) {
    const inner = match[1]!;
    const bar = inner.indexOf("|");
    const targetPart = bar < 0 ? inner : inner.slice(0, bar);
    const label = bar < 0 ? "" : inner.slice(bar + 1).trim();
    const hash = targetPart.indexOf("#");
    const heading = hash < 0 ? "" : targetPart.slice(hash + 1).trim();
    out.push({
      from: match.index,
      to: match.index + match[0].length,
      target: (hash < 0 ? targetPart : targetPart.slice(0, hash)).trim(),
      heading: heading === "" ? null : heading,
      label: label === "" ? null : label,
    });
  }
  return out;
}

/** Target text → the note it reaches, or undefined. */
export type LinkResolver = (target: string) => NoteView | undefined;

/** Title matches first (oldest note wins), then aliases; a newer title beats an older alias. */
export function LinkResolver(notes: readonly NoteView[]): LinkResolver {
  const { titles, aliases } = resolverMaps(notes);
  return (target) => {
    const key = normalizeTitle(target);
    if (key === "") return undefined;
    return titles.get(key) ?? aliases.get(key);
  };
}

/** The title and alias maps of a resolver, oldest note first. */
export function resolverMaps(notes: readonly NoteView[]): { titles: Map<string, NoteView>; aliases: Map<string, NoteView> } {
  const titles = new Map<string, NoteView>();
  const aliases = new Map<string, NoteView>();
  for (const note of [...notes].sort(compareByAge)) {
    const title = normalizeTitle(note.title);
    if (title !== "" && !titles.has(title)) titles.set(title, note);
    for (const alias of note.aliases) {
      const key = normalizeTitle(alias);
      if (key !== "" && !aliases.has(key)) aliases.set(key, note);
    }
  }
  return { titles, aliases };
}

export interface LinkOption {
  label: string;
  detail: string | null;
}

/** Completion options: each note's title ("this note" on the one being edited), then its aliases. */
export function linkOptions(notes: readonly NoteView[], editing: string | null): LinkOption[] {
  const out: LinkOption[] = [];
  for (const note of notes) {
    if (note.title.trim() !== "") out.push({ label: note.title, detail: note.id === editing ? "this note" : null });
    for (const alias of note.aliases) out.push({ label: alias, detail: `→ ${note.title}` });
  }
  return out;
}

export interface TextEdit {
  from: number;
  to: number;
  insert: string;
}

/** Whether a title can stand as a link target: no brackets, "|", "#" or line breaks. */
export function isLinkableTitle(title: string): boolean {
  return !/[[\]|#\r\n]/.test(title);
}

/**
 * Edits that point links to `oldTitle` at `newTitle`, replacing only the
 * target's text (heading and label stay). A title that cannot be written
 * in a link gives none: the old title stays behind as an alias instead.
 */
export function linkRewrites(
  text: string,
  oldTitle: string,
  newTitle: string,
  accepts: (link: WikiLink) => boolean = () => true,
): TextEdit[] {
  const old = normalizeTitle(oldTitle);
  const insert = newTitle.trim();
  if (old === "" || insert === "" || !isLinkableTitle(insert)) return [];
  const out: TextEdit[] = [];
  for (const link of parseWikiLinks(text)) {
    if (normalizeTitle(link.target) !== old || !accepts(link)) continue;
    // The target starts at the first non-blank character after the brackets.
    let from = link.from + 2;
    while (/\s/.test(text[from]!)) from++;
    out.push({ from, to: from + link.target.length, insert });
  }
  return out;
}

/** The aliases after a rename: the new title leaves them; the old one joins unless it is an "Untitled" title. */
export function aliasesAfterRename(note: Pick<NoteView, "title" | "aliases">, newTitle: string): string[] {
  const next = normalizeTitle(newTitle);
  const aliases = note.aliases.filter((a) => normalizeTitle(a) !== next);
  const old = normalizeTitle(note.title);
  if (old !== "" && !isUntitledTitle(note.title) && old !== next && !aliases.some((a) => normalizeTitle(a) === old)) {
    aliases.push(note.title.trim());
  }
  return aliases;
}
