// What the notes give the command palette: the notes that match (the
// newest without a query), and "Create note" unless the text names one.
import { charMaskOf, LIMITS_QUERY, prepareQuery, scoreLowered, scoreTyposPrepared, typoWordsOf, typosPossible, typosReachFurther, visitMatches, type PaletteContext, type PaletteItem, type PaletteProvider } from "../../palette";
import { openOrCreateNote } from "../model/create";
import { notesData } from "../model/data";
import { NoteRanking, PALETTE_LIMIT } from "../model/ranking";
import type { NoteView } from "../model/views";
import { workspacePaneOpener } from "./workspace/paneStore";

const NOTE_RANK_SCORES = [1000, 900, 700, 600, 400];

interface NoteHaystack {
  readonly titles: Map<string, string>;
  readonly labels: string[];
  readonly lowers: string[];
  /** Split for the typo score on first use. */
  readonly words: (string[] | undefined)[];
  /** Which characters each title has (`charMaskOf`), on first use. */
  readonly masks: (number | undefined)[];
}

// Labels, lower-cased and split once per notes snapshot instead of per keystroke.
const noteHaystacks = new WeakMap<readonly NoteView[], NoteHaystack>();

function noteHaystack(notes: readonly NoteView[], titles: Map<string, string>): NoteHaystack {
  const hit = noteHaystacks.get(notes);
  if (hit && hit.titles === titles) return hit;
  const labels = notes.map((note) => titles.get(note.id) ?? note.title);
  const made: NoteHaystack = { titles, labels, lowers: labels.map((l) => l.toLowerCase()), words: [], masks: [] };
  noteHaystacks.set(notes, made);
  return made;
}

// The newest notes without a query: one sort per notes snapshot.
const newestNotes = new WeakMap<readonly NoteView[], ReturnType<typeof NoteRanking>>();

function rankNotes(context: PaletteContext, query: string, notes: readonly NoteView[]): ReturnType<typeof NoteRanking> {
  if (query !== "") return NoteRanking(notes, query, (id) => context.bodyOf(id), PALETTE_LIMIT);
  let ranked = newestNotes.get(notes);
  if (!ranked) newestNotes.set(notes, (ranked = NoteRanking(notes, "", () => undefined, PALETTE_LIMIT)));
  return ranked;
}

export function noteItems(context: PaletteContext, query: string, notes: readonly NoteView[], titles: Map<string, string>): PaletteItem[] {
  const ranked = rankNotes(context, query, notes);
  const open = (id: string) => () => context.navigate(`/notes/${encodeURIComponent(id)}`);
  // While the notes workspace is shown, Ctrl or Cmd with Enter opens the note in a new pane.
  const opener = workspacePaneOpener.get();
  const inPane = (id: string) => (opener ? { openIn: (where: "right" | "below") => opener(id, where) } : {});
  const items: PaletteItem[] = ranked.map(({ note, rank, detail }) => ({
    key: `note:${note.id}`,
    section: "Notes",
    label: titles.get(note.id) ?? note.title,
    icon: "note",
    score: query === "" ? 0 : (NOTE_RANK_SCORES[rank] ?? 400),
    ...(detail !== null ? { detail } : {}),
    ...inPane(note.id),
    run: open(note.id),
  }));
  if (query === "") return items;
  const seen = new Set(ranked.map((r) => r.note.id));
  const q = prepareQuery(query);
  const hay = noteHaystack(notes, titles);
  // Only the titles that matched the query typed just before can match a longer one.
  const scoredAt: number[] = [];
  const scores: number[] = [];
  visitMatches(hay.lowers, q.normal, notes.length, (at) => scoreLowered(q, hay.lowers[at]!), (at, score) => {
    scoredAt.push(at);
    scores.push(score);
  });
  // Only the section's best few can be shown, so only they become items:
  // by score, then in list order, as the ranking keeps them.
  const limit = LIMITS_QUERY.Notes ?? Infinity;
  const best: { at: number; score: number }[] = [];
  const keep = (at: number, score: number): void => {
    if (seen.has(notes[at]!.id)) return;
    if (best.length >= limit && score <= best[best.length - 1]!.score) return;
    let i = best.length;
    while (i > 0 && best[i - 1]!.score < score) i--;
    best.splice(i, 0, { at, score });
    if (best.length > limit) best.pop();
  };
  if (!typosReachFurther(q)) {
    // The typo score would find only titles already scored.
    for (let k = 0; k < scoredAt.length; k++) keep(scoredAt[k]!, scores[k]!);
  } else {
    let k = 0;
    for (let at = 0; at < notes.length; at++) {
      let score: number | null = null;
      if (k < scoredAt.length && scoredAt[k] === at) score = scores[k++]!;
      else if (typosPossible(q, hay.masks[at] ?? (hay.masks[at] = charMaskOf(hay.lowers[at]!)))) {
        const words = hay.words[at] ?? (hay.words[at] = typoWordsOf(hay.labels[at]!));
        score = scoreTyposPrepared(q, words, hay.labels[at]!.length);
      }
      if (score !== null) keep(at, score);
    }
  }
  for (const { at, score } of best) {
    const id = notes[at]!.id;
    items.push({ key: `note:${id}`, section: "Notes", label: hay.labels[at]!, icon: "note", score, ...inPane(id), run: open(id) });
  }
  return items;
}

export const notesPalette: PaletteProvider = {
  items(context, query, command) {
    if (command) return [];
    // The notes snapshot is shared and cached per engine change.
    const { notes, titles } = notesData(context.engine);
    return noteItems(context, query, notes, titles);
  },
  create(context, text) {
    if (notesData(context.engine).resolve(text) !== undefined) return [];
    const createNote = () => {
      openOrCreateNote(context.engine, text, null)
        .then((id) => context.navigate(`/notes/${encodeURIComponent(id)}`))
        .catch((error: unknown) => console.error("Hollyvane: couldn't create the note", error));
    };
    return [{ key: "create:note", section: "Create", label: `Create note “${text}”`, icon: "note", tone: "accent", run: createNote }];
  },
};
