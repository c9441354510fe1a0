// Checked views of note and folder records. A view is made once per record
// object: the engine replaces a record on every change, so an unchanged
// record keeps its view and lists built from views keep their identity.
import type { EngineRecord } from "../../../core/data/record";
import { isLive } from "../../../core/data/record";
import type { RecordEngine } from "../../../core/data/engine";

export const NOTE_TYPE = "note";
export const FOLDER_TYPE = "folder";

export interface NoteView {
  id: string;
  title: string;
  folderId: string | null;
  aliases: readonly string[];
  order: string;
  createdAt: number;
  bodyRev: number;
  isTemplate: boolean;
  entity: EngineRecord;
}

export interface FolderView {
  id: string;
  name: string;
  parentId: string | null;
  order: string;
  createdAt: number;
  entity: EngineRecord;
}

const noteViews = new WeakMap<EngineRecord, NoteView>();
const folderViews = new WeakMap<EngineRecord, FolderView>();

const nonEmpty = (v: unknown): string | null => (typeof v === "string" && v !== "" ? v : null);
const numberOr0 = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) ? v : 0);

export function toNoteView(record: EngineRecord): NoteView {
  let view = noteViews.get(record);
  if (view) return view;
  const f = record.fields;
  view = {
    id: record.id,
    title: typeof f.title === "string" ? f.title : "",
    folderId: nonEmpty(f.folder_id),
    aliases: Array.isArray(f.aliases) ? f.aliases.filter((a): a is string => typeof a === "string") : [],
    order: typeof f.order === "string" ? f.order : "",
    createdAt: numberOr0(f.created_at),
    bodyRev: numberOr0(f.body_rev),
    isTemplate: f.is_template === true,
    entity: record,
  };
  noteViews.set(record, view);
  return view;
}

export function toFolderView(record: EngineRecord): FolderView {
  let view = folderViews.get(record);
  if (view) return view;
  const f = record.fields;
  view = {
    id: record.id,
    name: typeof f.name === "string" ? f.name : "Untitled",
    parentId: nonEmpty(f.parent_id),
    order: typeof f.order === "string" ? f.order : "",
    createdAt: numberOr0(f.created_at),
    entity: record,
  };
  folderViews.set(record, view);
  return view;
}

/** Live notes of the engine, in the engine's record order. */
export function liveNoteViews(engine: RecordEngine): NoteView[] {
  return engine.all(NOTE_TYPE).filter(isLive).map(toNoteView);
}

/** Live folders of the engine, in the engine's record order. */
export function liveFolderViews(engine: RecordEngine): FolderView[] {
  return engine.all(FOLDER_TYPE).filter(isLive).map(toFolderView);
}
