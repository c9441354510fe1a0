// Following a wiki link: the live note it reaches, else a trashed note of
// that title (its pane offers to restore it), else a new note.
import type { RecordEngine } from "../../../core/data/engine";
import { DELETED_AT, isLive } from "../../../core/data/record";
import { openOrCreateNote } from "./create";
import { notesData } from "./data";
import { normalizeTitle } from "./titles";
import { NOTE_TYPE } from "./views";

export interface LinkTargetNote {
  id: string;
  /** A note made for the link: it opens with the cursor in its body. */
  created: boolean;
}

/** The note a link target opens, creating it in `folderId` when no note has that title. */
export async function linkTargetNote(engine: RecordEngine, target: string, folderId: string | null): Promise<LinkTargetNote> {
  const live = notesData(engine).resolve(target);
  if (live) return { id: live.id, created: false };
  const key = normalizeTitle(target);
  if (key !== "") {
    let best: { id: string; at: number } | null = null;
    for (const record of engine.all(NOTE_TYPE)) {
      if (isLive(record)) continue;
      const title = record.fields.title;
      if (typeof title !== "string" || normalizeTitle(title) !== key) continue;
      const deleted = record.fields[DELETED_AT];
      const at = typeof deleted === "number" ? deleted : 0;
      if (!best || at > best.at) best = { id: record.id, at };
    }
    if (best) return { id: best.id, created: false };
  }
  return { id: await openOrCreateNote(engine, target, folderId), created: true };
}

/** Where a note opens: this pane, or a new pane to the right or below. */
export type OpenWhere = "right" | "down" | undefined;

/** Opens a link target through the workspace's opener. */
export async function openLinkTarget(
  engine: RecordEngine,
  target: string,
  folderId: string | null,
  open: (note: LinkTargetNote, where: OpenWhere) => void,
  where?: OpenWhere,
): Promise<void> {
  open(await linkTargetNote(engine, target, folderId), where);
}
