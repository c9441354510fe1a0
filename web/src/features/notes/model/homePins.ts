// Notes pinned to Home: a note widget of the Home layout shows the note.
// Pinning reuses a widget that shows it or an empty note widget before
// adding a new one below everything else; unpinning removes every widget
// that shows it.
import type { RecordEngine } from "../../../core/data/engine";
import { compact, DEFAULT_SIZES, homeWidgets, saveHomeWidgets, type Widget } from "../../home";

const shows = (w: Widget, noteId: string) => w.type === "note" && w.config.note_id === noteId;

/** Whether a note widget on Home shows the note. */
export function isPinnedToHome(engine: RecordEngine, noteId: string): boolean {
  return homeWidgets(engine).some((w) => shows(w, noteId));
}

/** The widgets with the note pinned, or null when a widget shows it already. */
export function withNotePinned(widgets: readonly Widget[], noteId: string, newId: () => string): Widget[] | null {
  if (widgets.some((w) => shows(w, noteId))) return null;
  const empty = widgets.findIndex((w) => w.type === "note" && (typeof w.config.note_id !== "string" || w.config.note_id === ""));
  if (empty >= 0) return widgets.map((w, i) => (i === empty ? { ...w, config: { ...w.config, note_id: noteId } } : w));
  const [w, h] = DEFAULT_SIZES.note;
  const bottom = widgets.reduce((lowest, x) => Math.max(lowest, x.y + x.h), 0);
  return [...widgets, { id: newId(), type: "note", x: 0, y: bottom, w, h, config: { note_id: noteId, mode: "preview" } }];
}

/** Puts the note on Home (the default layout is written first when none was ever saved). */
export async function pinNoteToHome(engine: RecordEngine, noteId: string): Promise<void> {
  const next = withNotePinned(homeWidgets(engine), noteId, () => crypto.randomUUID());
  if (next) await saveHomeWidgets(engine, next);
}

/** Takes every widget showing the note off Home. */
export async function unpinNoteFromHome(engine: RecordEngine, noteId: string): Promise<void> {
  const widgets = homeWidgets(engine);
  if (!widgets.some((w) => shows(w, noteId))) return;
  await saveHomeWidgets(engine, compact(widgets.filter((w) => !shows(w, noteId))));
}
