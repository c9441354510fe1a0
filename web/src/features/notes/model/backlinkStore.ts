// One backlink index per body store, as the notes page reads it: brought up
// to date only when the store's version moves on, rebuilt when the notes
// resolver changes, reading links from the shared parse cache, and handing
// a note the same list object while its backlinks are unchanged, so an
// unchanged panel does not redraw.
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
  lists: Map<string, Backlink[]>;
}

const entries = new WeakMap<object, Entry>();

function sameList(a: readonly Backlink[], b: readonly Backlink[]): boolean {
  return a.length === b.length && a.every((x, i) => x.note === b[i]!.note && x.snippet === b[i]!.snippet && x.count === b[i]!.count);
}

/** The notes that link to `noteId`, from the body store's index over this notes snapshot. */
export function backlinksOf(bodies: BodyTexts, data: Pick<NotesData, "notes" | "resolve" | "note">, noteId: string): Backlink[] {
  let entry = entries.get(bodies);
  if (!entry) entries.set(bodies, (entry = { resolve: null, index: null, version: -1, lists: new Map() }));
  if (entry.resolve !== data.resolve || !entry.index) {
    entry.resolve = data.resolve;
    entry.index = new BacklinkIndex(data.notes, data.resolve);
    entry.version = -1;
  }
  if (entry.version !== bodies.version) {
    entry.version = bodies.version;
    const cache = noteParseCacheOf(bodies);
    entry.index.update(bodies.knownIds(), (id) => bodies.text(id), (id) => cache.get(id)?.links);
  }
  const next = entry.index.of(noteId, data.note);
  const last = entry.lists.get(noteId);
  if (last && sameList(last, next)) return last;
  entry.lists.set(noteId, next);
  return next;
}
