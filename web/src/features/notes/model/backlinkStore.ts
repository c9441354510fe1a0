// One backlink index per body store, as the notes page reads it: brought up
// to date only when the store's version moves on, rebuilt when the notes
// resolver changes, reading links from the shared parse cache, and handing
// a note the same list object while its backlinks are unchanged, so an
// unchanged panel does not redraw. The note being read is left as indexed:
// its own links never change its backlinks, and typing in it would otherwise
// reparse its whole text for every update; `settleBacklinks` catches it up
// when the page is idle.
import { BacklinkIndex, type Backlink } from "./backlinks";
import type { NotesData } from "./data";
import { NoteParseCache } from "./parseCache";

/** What the index reads of a body store. */
export interface BodyTexts {
  readonly version: number;
  knownIds(): Iterable<string>;
  text(id: string): string | undefined;
}

const parseCaches = new WeakMap<object, NoteParseCache>();

/** The parse cache of a body store, shared by everything that reads its notes' links. */
export function noteParseCacheOf(bodies: Pick<BodyTexts, "text">): NoteParseCache {
  let cache = parseCaches.get(bodies);
  if (!cache) parseCaches.set(bodies, (cache = new NoteParseCache((id) => bodies.text(id))));
  return cache;
}

interface Entry {
  resolve: NotesData["resolve"] | null;
  index: BacklinkIndex | null;
  version: number;
  /** The note the last update left as indexed before, whatever its text now; undefined when none was. */
  kept: string | undefined;
  lists: Map<string, Backlink[]>;
}

const entries = new WeakMap<object, Entry>();

function sameList(a: readonly Backlink[], b: readonly Backlink[]): boolean {
  return a.length === b.length && a.every((x, i) => x.note === b[i]!.note && x.snippet === b[i]!.snippet && x.count === b[i]!.count);
}

/** The notes that link to `noteId`, from the body store's index over this notes snapshot. */
export function backlinksOf(bodies: BodyTexts, data: Pick<NotesData, "notes" | "resolve" | "note">, noteId: string): Backlink[] {
  let entry = entries.get(bodies);
  if (!entry) entries.set(bodies, (entry = { resolve: null, index: null, version: -1, kept: undefined, lists: new Map() }));
  if (entry.resolve !== data.resolve || !entry.index) {
    entry.resolve = data.resolve;
    entry.index = new BacklinkIndex(data.notes, data.resolve);
    entry.version = -1;
  }
  // Another note's panel reads what the last update left as it was.
  if (entry.version !== bodies.version || (entry.kept !== undefined && entry.kept !== noteId)) {
    update(entry, entry.index, bodies, noteId);
  }
  const next = entry.index.of(noteId, data.note);
  const last = entry.lists.get(noteId);
  if (last && sameList(last, next)) return last;
  entry.lists.set(noteId, next);
  return next;
}

function update(entry: Entry, index: BacklinkIndex, bodies: BodyTexts, kept: string | undefined): void {
  entry.version = bodies.version;
  entry.kept = kept;
  const cache = noteParseCacheOf(bodies);
  index.update(bodies.knownIds(), (id) => bodies.text(id), (id) => cache.get(id)?.links, kept);
}

/**
 * Indexes the note the panels left as it was (the one being typed in), for
 * idle time: going to a note it links to then finds its links parsed.
 * Reports whether there was anything to do.
 */
export function settleBacklinks(bodies: BodyTexts): boolean {
  const entry = entries.get(bodies);
  if (!entry?.index || (entry.kept === undefined && entry.version === bodies.version)) return false;
  update(entry, entry.index, bodies, undefined);
  return true;
}
