// The template picker's entries: "Blank note" (when the query fits it),
// then the templates whose title holds the query.
import { normalizeTitle } from "../titles";
import { compareNamesNumeric } from "../siblingOrder";
import type { NoteView } from "../views";

export type PickerEntry = { kind: "blank" } | { kind: "template"; note: NoteView; title: string };

export function pickerEntries(notes: readonly NoteView[], titles: ReadonlyMap<string, string>, query: string, withBlank: boolean): PickerEntry[] {
  const q = normalizeTitle(query);
  const out: PickerEntry[] = [];
  if (withBlank && (q === "" || "blank note".includes(q))) out.push({ kind: "blank" });
  const templates = notes
    .filter((n) => n.isTemplate)
    .map((note) => ({ kind: "template" as const, note, title: titles.get(note.id) ?? note.title }))
    .filter((e) => normalizeTitle(e.title).includes(q))
    .sort((a, b) => compareNamesNumeric(a.title, b.title));
  return [...out, ...templates];
}
