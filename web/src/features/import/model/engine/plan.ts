// Planning an import: which of the bundle's items are new, where they go by
// default, and what the run will add.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { normalizeRule, projectTables } from "../../../tasks";
import { importFingerprint, type ImportBundle, type ImportNote, type ImportTask } from "../bundle";
import { existingImports, importKey, type ExistingImports, type ImportCounts, type PastImport } from "./existing";
import { embeddedFiles } from "./placeholders";

/** Where a project's tasks go: a new project, the Inbox, or an existing project's id. */
export type ProjectTarget = "new" | "inbox" | (string & {});
/** Where notes go: a new folder, the top level, or an existing folder's id. */
export type FolderTarget = "new" | "root" | (string & {});

export interface ImportTarget {
  projects: Record<string, ProjectTarget>;
  folder: FolderTarget;
  skipDuplicates: boolean;
  tasks: boolean;
}

export interface ImportDuplicates {
  tasks: number;
  notes: number;
  projects: number;
  folders: number;
  /** Tasks that are text in notes an earlier import brought without tasks. */
  asText: number;
}

export interface ImportPlan {
  counts: ImportCounts;
  duplicates: ImportDuplicates;
  /** The newest earlier import of this very export. */
  sameAs: PastImport | null;
}

/** The bundle the target imports: the tasks-left-out reading when tasks are off and there is one. */
export function effectiveBundle(bundle: ImportBundle, target: Pick<ImportTarget, "tasks">): ImportBundle {
  return !target.tasks && bundle.withoutTasks ? bundle.withoutTasks : bundle;
}

/** Items the plan leaves out and the folders it needs, shared with the run. */
export interface Selection {
  bundle: ImportBundle;
  existing: ExistingImports;
  tasks: ImportTask[];
  notes: ImportNote[];
  /** Bundle folder keys that hold a note to make, or an ancestor of one. */
  folders: Set<string>;
  /** Tasks skipped as already here as text. */
  asText: number;
  /** Tasks skipped as existing routines. */
  asRoutines: number;
  /** Task key → the key of its top ancestor's project. */
  projectOf: Map<string, string | null>;
  /** Project keys that receive a task. */
  receiving: Set<string>;
  /** Export paths of the files counted notes embed. */
  files: Set<string>;
}

const MAX_PARENT_STEPS = 64;

function isAsText(task: ImportTask, source: string, existing: ExistingImports): boolean {
  if (task.heldIn === null || !existing.textNotes.has(importKey(source, task.heldIn))) return false;
  const key = importKey(source, task.key);
  return !existing.tasks.has(key) && !existing.routines.has(key);
}

export function selectItems(engine: RecordEngine, bundle: ImportBundle, skip: boolean, existing = existingImports(engine)): Selection {
  const source = bundle.source;
  const byKey = new Map(bundle.tasks.map((t) => [t.key, t]));
  const projectOf = new Map<string, string | null>();
  for (const task of bundle.tasks) {
    let top = task;
    for (let i = 0; i < MAX_PARENT_STEPS && top.parentKey !== null; i++) {
      const parent = byKey.get(top.parentKey);
      if (!parent) break;
      top = parent;
    }
    projectOf.set(task.key, top.projectKey);
  }
  let asText = 0;
  let asRoutines = 0;
  const tasks = bundle.tasks.filter((t) => {
    const key = importKey(source, t.key);
    if (isAsText(t, source, existing)) {
      asText++;
      return !skip;
    }
    if (!skip) return true;
    if (existing.routines.has(key)) {
      asRoutines++;
      return false;
    }
    return !existing.tasks.has(key);
  });
  const notes = skip ? bundle.notes.filter((n) => !existing.notes.has(importKey(source, n.key))) : bundle.notes;
  const folderByKey = new Map(bundle.folders.map((f) => [f.key, f]));
  const folders = new Set<string>();
  for (const note of notes) {
    let key = note.folderKey;
    for (let i = 0; i < MAX_PARENT_STEPS && key !== null && !folders.has(key); i++) {
      const folder = folderByKey.get(key);
      if (!folder) break;
      folders.add(key);
      key = folder.parentKey;
    }
  }
  const receiving = new Set<string>();
  for (const t of tasks) {
    const p = projectOf.get(t.key);
    if (p !== null && p !== undefined) receiving.add(p);
  }
  const files = new Set<string>();
  for (const note of notes) for (const path of embeddedFiles(note.body)) files.add(path);
  return { bundle, existing, tasks, notes, folders, asText, asRoutines, projectOf, receiving, files };
}

/** A top-level open task with a rule this app can repeat becomes a routine. */
export function isRoutineItem(t: ImportTask): boolean {
  return t.parentKey === null && !t.done && t.rule !== null && normalizeRule(t.rule) !== null;
}

/** The live project an earlier import made for this key (archived or not). */
export function earlierProject(engine: RecordEngine, existing: ExistingImports, source: string, key: string): string | null {
  const id = existing.projects.get(importKey(source, key));
  return id !== undefined && projectTables(engine).liveById.has(id) ? id : null;
}

/** Whether the project made for this key by an earlier import is live and not archived. */
function liveImportedProject(engine: RecordEngine, existing: ExistingImports, source: string, key: string): string | null {
  const id = existing.projects.get(importKey(source, key));
  if (id === undefined) return null;
  const project = projectTables(engine).liveById.get(id);
  return project && project.archivedAt === null ? id : null;
}

function countItems(engine: RecordEngine, sel: Selection, target: ImportTarget): ImportCounts {
  const { bundle, existing } = sel;
  const source = bundle.source;
  let tasks = 0;
  let subtasks = 0;
  let routines = 0;
  let done = 0;
  for (const t of sel.tasks) {
    if (t.parentKey !== null) subtasks++;
    else if (isRoutineItem(t)) routines++;
    else tasks++;
    if (t.done) done++;
  }
  let projects = 0;
  let sections = 0;
  for (const p of bundle.projects) {
    if (!sel.receiving.has(p.key)) continue;
    const to = target.projects[p.key] ?? "new";
    if (to !== "new" || earlierProject(engine, existing, source, p.key) !== null) continue;
    projects++;
    sections += p.sections.length;
  }
  let folders = 0;
  if (sel.notes.length > 0) {
    for (const key of sel.folders) if (!(target.skipDuplicates && liveFolder(engine, existing, source, key))) folders++;
    if (target.folder === "new") folders++;
  }
  const sizes = new Map(bundle.files.map((f) => [f.path, f.size]));
  let attachments = 0;
  let attachmentBytes = 0;
  for (const path of sel.files) {
    const size = sizes.get(path);
    if (size === undefined) continue;
    attachments++;
    attachmentBytes += size;
  }
  return { projects, sections, tasks, subtasks, routines, done, folders, notes: sel.notes.length, attachments, attachmentBytes };
}

export function liveFolder(engine: RecordEngine, existing: ExistingImports, source: string, key: string): string | null {
  const id = existing.folders.get(importKey(source, key));
  if (id === undefined) return null;
  const record = engine.get("folder", id);
  return record && isLive(record) ? id : null;
}

export function importPlan(engine: RecordEngine, bundle: ImportBundle, target: ImportTarget): ImportPlan {
  const b = effectiveBundle(bundle, target);
  const existing = existingImports(engine);
  const source = b.source;
  const all = selectItems(engine, b, false, existing);
  const has = (map: Map<string, string>, key: string): boolean => map.has(importKey(source, key));
  const duplicates: ImportDuplicates = {
    tasks: b.tasks.filter((t) => has(existing.tasks, t.key) || has(existing.routines, t.key)).length,
    notes: b.notes.filter((n) => has(existing.notes, n.key)).length,
    projects: b.projects.filter((p) => has(existing.projects, p.key)).length,
    folders: b.folders.filter((f) => has(existing.folders, f.key)).length,
    asText: all.asText,
  };
  const sel = target.skipDuplicates ? selectItems(engine, b, true, existing) : all;
  const fingerprint = importFingerprint(b);
  const sameAs = existing.imports.find((i) => i.source === source && i.fingerprint === fingerprint) ?? null;
  return { counts: countItems(engine, sel, target), duplicates, sameAs };
}

/** How many items came in before: what skipping would leave out. */
export function duplicateCount(d: ImportDuplicates): number {
  return d.tasks + d.notes + d.asText;
}

export function defaultImportTarget(engine: RecordEngine, bundle: ImportBundle): ImportTarget {
  const existing = existingImports(engine);
  const source = bundle.source;
  const projects: Record<string, ProjectTarget> = {};
  for (const p of bundle.projects) {
    projects[p.key] = liveImportedProject(engine, existing, source, p.key) ?? (p.inbox ? "inbox" : "new");
  }
  const root = liveFolder(engine, existing, source, "#root");
  const cameBefore = (b: ImportBundle | undefined): boolean =>
    b !== undefined &&
    (b.tasks.some((t) => existing.tasks.has(importKey(source, t.key)) || existing.routines.has(importKey(source, t.key))) ||
      b.notes.some((n) => existing.notes.has(importKey(source, n.key))));
  return { projects, folder: root ?? "new", skipDuplicates: cameBefore(bundle) || cameBefore(bundle.withoutTasks), tasks: true };
}
