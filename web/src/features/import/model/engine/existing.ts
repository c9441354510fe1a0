// What earlier imports added and is still here: the live records by their
// import key, the past imports themselves, and the notes whose task lines
// came in as text because their import left tasks out.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../../core/data/record";
import type { ImportSourceId } from "../bundle";

export const IMPORT_TYPE = "import";
/** Record types an import makes, in the order removal trashes them. */
export const IMPORTED_TYPES = ["task", "routine", "block", "note", "folder", "project", "column"] as const;

export interface ImportCounts {
  projects: number;
  sections: number;
  tasks: number;
  subtasks: number;
  routines: number;
  done: number;
  folders: number;
  notes: number;
  attachments: number;
  attachmentBytes: number;
}

export const NO_COUNTS: ImportCounts = { projects: 0, sections: 0, tasks: 0, subtasks: 0, routines: 0, done: 0, folders: 0, notes: 0, attachments: 0, attachmentBytes: 0 };

export interface PastImport {
  id: string;
  createdAt: number;
  source: ImportSourceId;
  file: string;
  fingerprint: string;
  counts: ImportCounts;
  /** False when the import left tasks out. */
  tasks: boolean;
}

const SOURCES: readonly string[] = ["todoist", "ticktick", "google-tasks", "notion", "obsidian"];
const count = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? Math.round(v) : 0);

function readCounts(raw: unknown): ImportCounts {
  const r = typeof raw === "object" && raw !== null ? (raw as Record<string, unknown>) : {};
  const out = { ...NO_COUNTS };
  for (const k of Object.keys(out) as (keyof ImportCounts)[]) out[k] = count(r[k]);
  return out;
}

/** The checked view of an import record; null when it is not one this app can show. */
export function toPastImport(record: EngineRecord): PastImport | null {
  const f = record.fields;
  if (typeof f.source !== "string" || !SOURCES.includes(f.source)) return null;
  return {
    id: record.id,
    createdAt: count(f.created_at),
    source: f.source as ImportSourceId,
    file: typeof f.file === "string" ? f.file : "",
    fingerprint: typeof f.fingerprint === "string" ? f.fingerprint : "",
    counts: readCounts(f.counts),
    tasks: f.tasks !== false,
  };
}

/** The live imports, newest first. */
export function pastImports(engine: RecordEngine): PastImport[] {
  const out: PastImport[] = [];
  for (const record of engine.all(IMPORT_TYPE)) {
    if (!isLive(record)) continue;
    const view = toPastImport(record);
    if (view) out.push(view);
  }
  return out.sort((a, b) => b.createdAt - a.createdAt || (a.id < b.id ? 1 : -1));
}

const keptImports = new WeakMap<RecordEngine, { version: number; imports: readonly PastImport[] }>();

/** `pastImports`, the same list until an import record changes. */
export function pastImportsKept(engine: RecordEngine): readonly PastImport[] {
  const version = engine.recordsVersionOf(IMPORT_TYPE);
  const hit = keptImports.get(engine);
  if (hit && hit.version === version) return hit.imports;
  const imports = pastImports(engine);
  keptImports.set(engine, { version, imports });
  return imports;
}

export interface ExistingImports {
  /** import_key → id of the first live record with it, per type. */
  tasks: Map<string, string>;
  routines: Map<string, string>;
  notes: Map<string, string>;
  projects: Map<string, string>;
  folders: Map<string, string>;
  /** import_key of the notes added by imports that left tasks out. */
  textNotes: Set<string>;
  imports: PastImport[];
}

function keyed(engine: RecordEngine, type: string, each?: (key: string, record: EngineRecord) => void): Map<string, string> {
  const out = new Map<string, string>();
  for (const record of engine.all(type)) {
    const key = record.fields.import_key;
    if (typeof key !== "string" || !isLive(record) || out.has(key)) continue;
    out.set(key, record.id);
    each?.(key, record);
  }
  return out;
}

export function existingImports(engine: RecordEngine): ExistingImports {
  const imports = pastImports(engine);
  const withoutTasks = new Set(imports.filter((i) => !i.tasks).map((i) => i.id));
  const textNotes = new Set<string>();
  const notes = keyed(engine, "note", (key, record) => {
    if (withoutTasks.has(record.fields.import_batch as string)) textNotes.add(key);
  });
  return {
    tasks: keyed(engine, "task"),
    routines: keyed(engine, "routine"),
    notes,
    projects: keyed(engine, "project"),
    folders: keyed(engine, "folder"),
    textNotes,
    imports,
  };
}

/** The key an imported item carries: its source, "|" and its key in the export. */
export const importKey = (source: string, key: string): string => `${source}|${key}`;
