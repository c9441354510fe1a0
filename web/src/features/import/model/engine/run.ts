// Writing an import: the import record, then projects and their columns,
// folders, notes, tasks and routines with their time blocks, the files notes
// embed, and last the note texts. Every record carries the import's batch id
// so the whole import can be undone, or removed later from the settings.
import { v7 as uuidv7 } from "uuid";
import { attachmentLimitMb, attachmentRef, guessMime, MAX_ATTACHMENT_BYTES, MiB } from "../../../../core/attachments";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import { keyBetween } from "../../../../lib/orderKeys";
import { nextProjectColour } from "../../../../lib/theme/projectColours";
import { liveFolderViews, liveNoteViews } from "../../../notes";
import {
  INBOX,
  boardColumns,
  columnFor,
  newBlockFields,
  newRoutineFields,
  normalizeRule,
  projectTables,
  readDefaultColumns,
  toPriority,
  virtualColumns,
  type Column,
  type ColumnKind,
} from "../../../tasks";
import { addCount, importFingerprint, type ImportBundle, type ImportCount, type ImportTask } from "../bundle";
import { cutText, joinParagraphs, uniqueImportName } from "../read/helpers";
import type { ImportContext } from "../read/source";
import { importSourceOf } from "../sources";
import { IMPORT_TYPE, type ImportCounts } from "./existing";
import { earlierProject, effectiveBundle, importPlan, isRoutineItem, liveFolder, selectItems, type ImportTarget } from "./plan";
import { replacePlaceholders, wikiLink } from "./placeholders";
import { importOrderKeys } from "./orderKeys";
import { ImportWriter, nextTurn, setDeleted, type MadeRecord } from "./writer";

export const TITLE_MAX = 2000;
export const FILE_NAME_MAX = 200;
const PROGRESS_EVERY = 50;
export const BODIES_PER_PAUSE = 100;
/** Groups of note texts being saved while the next group is made. */
const BODY_GROUPS_SAVING = 2;
const FILES_AT_ONCE = 4;
const DEFAULT_ROUTINE_MINUTES = 30;
const MAX_PARENT_STEPS = 64;

export interface ImportProgress {
  phase: string;
  done: number;
  total: number;
}

export interface RunOptions {
  engine: RecordEngine;
  context: ImportContext;
  /** The file or folder name shown for the import. */
  fileName: string;
  /**
   * Keeps a file as an attachment; resolves with its hash and the write its
   * record needs, which the run makes with its own, or null when it was refused.
   */
  attach: (file: { name: string; bytes: Uint8Array; mime: string }) => Promise<AttachedFile | null>;
  /** The note bodies: text is appended to a note's document; `made` learns of each new note first. */
  bodies: { append(noteId: string, text: string): Promise<void>; made?(noteId: string): void };
  onProgress?: (progress: ImportProgress) => void;
  /** Puts the page's file uploads off until the returned release is called. */
  holdUploads?: () => () => void;
  /** One task turn; tests may pass their own. */
  pause?: () => Promise<void>;
}

export interface AttachedFile {
  hash: string;
  /** Null when the record is already as it should be. */
  record: RecordWrite | null;
}

export interface ImportResult {
  batch: string;
  counts: ImportCounts;
  skipped: ImportCount[];
  created: MadeRecord[];
  /** The folder the import's notes went into (null: the top level). */
  notesFolder: string | null;
  /** Projects that received tasks, in order; null for the Inbox. */
  tasksIn: (string | null)[];
  /** Tasks linked to a note. */
  tasksInNotes: number;
  undo(): Promise<void>;
}

/** A run that stopped part-way; what it wrote stays under its batch id. */
export class ImportRunError extends Error {
  constructor(
    message: string,
    readonly batch: string,
  ) {
    super(message);
    this.name = "ImportRunError";
  }
}

const KIND_RANK: Record<ColumnKind, number> = { todo: 0, doing: 1, done: 2 };

/** Trashes every made record that is still live, with one stamp. */
export function undoImport(engine: RecordEngine, created: readonly MadeRecord[], pause = nextTurn): Promise<void> {
  const live = created.filter((r) => {
    const record = engine.get(r.type, r.id);
    return record !== undefined && isLive(record);
  });
  return setDeleted(engine, live, engine.now(), pause);
}

export async function runImport(original: ImportBundle, target: ImportTarget, options: RunOptions): Promise<ImportResult> {
  const { engine, context } = options;
  const pause = options.pause ?? nextTurn;
  const bundle = effectiveBundle(original, target);
  const plan = importPlan(engine, original, target);
  const sel = selectItems(engine, bundle, target.skipDuplicates);
  const { existing } = sel;
  const source = bundle.source;
  const sourceName = importSourceOf(source).name;
  const batch = `imp-${uuidv7()}`;
  const w = new ImportWriter(engine, batch, source, engine.now(), pause);
  // Sync runs wait for the end: pushing and marking clean between the batches would compete with their saves.
  const releaseSync = engine.holdSync();
  // Uploads too: files of an earlier import would share the page and the local store with these saves.
  const releaseUploads = options.holdUploads?.();
  const skipped: ImportCount[] = [];
  const counts = plan.counts;

  const total = counts.projects + counts.folders + 2 * sel.notes.length + sel.tasks.length + counts.attachments;
  let done = 0;
  let phase = "Starting";
  const report = (): void => options.onProgress?.({ phase, done, total });
  const step = (): void => {
    done++;
    if (done % PROGRESS_EVERY === 0) report();
  };
  const enter = (next: string): void => {
    phase = next;
    report();
  };

  try {
    report();
    // The plan took a while on a large import; the fingerprint takes more: a turn for the page between.
    await pause();
    await w.make(IMPORT_TYPE, batch, {
      source,
      file: options.fileName.slice(0, FILE_NAME_MAX),
      fingerprint: importFingerprint(bundle),
      counts,
      tasks: bundle === original || !original.withoutTasks,
    });
    await w.settle();

    // What is already here maps to the existing records, so links and embeds point there.
    const taskIds = new Map<string, string>();
    const noteIds = new Map<string, string>();
    const noteTitles = new Map<string, string>();
    if (target.skipDuplicates) {
      for (const t of bundle.tasks) {
        const id = existing.tasks.get(`${source}|${t.key}`);
        if (id !== undefined) taskIds.set(t.key, id);
      }
      for (const n of bundle.notes) {
        const id = existing.notes.get(`${source}|${n.key}`);
        const record = id !== undefined ? engine.get("note", id) : undefined;
        if (!record) continue;
        noteIds.set(n.key, record.id);
        noteTitles.set(n.key, typeof record.fields.title === "string" ? record.fields.title : n.title);
      }
      addCount(skipped, "tasks", "already here as text, in notes imported before without tasks", sel.asText);
    }

    // Projects, and their sections as board columns.
    enter("Adding projects");
    const tables = projectTables(engine);
    const projectNames = new Set(tables.live.map((p) => p.name.toLowerCase()));
    const colours: unknown[] = tables.live.map((p) => p.colour.light);
    const projectOrder = orderRun(engine, "project", counts.projects);
    const defaults = readDefaultColumns(engine.get("setting", "boards")?.fields.default_columns);
    const projectIds = new Map<string, string | null>();
    const boards = new Map<string, Column[]>();
    const sectionColumns = new Map<string, Map<string, Column>>();

    const storeVirtual = async (columns: Column[]): Promise<Column[]> => {
      const out: Column[] = [];
      for (const c of columns) {
        if (c.virtual) {
          const fields: Record<string, unknown> = { board_id: c.boardId, default_name: c.name, default_kind: c.kind, default_order: c.order };
          // A trashed record under the default's id comes back as that default.
          if (engine.get("column", c.id)) Object.assign(fields, { name: null, kind: null, order: null, wip_limit: null });
          await w.make("column", c.id, fields);
        }
        out.push({ ...c, virtual: false });
      }
      return out;
    };
    const addSection = async (boardId: string, columns: Column[], section: { name: string; kind: ColumnKind }): Promise<Column> => {
      const name = section.name.trim() || "Untitled";
      const same = columns.find((c) => c.name.toLowerCase() === name.toLowerCase());
      if (same) return same;
      let at = -1;
      columns.forEach((c, i) => {
        if (KIND_RANK[c.kind] <= KIND_RANK[section.kind]) at = i;
      });
      const order = keyBetween(columns[at]?.order ?? null, columns[at + 1]?.order ?? null);
      const column: Column = { id: w.newId(), boardId, name, kind: section.kind, order, virtual: false, wipLimit: null };
      await w.make("column", column.id, { board_id: boardId, name, kind: section.kind, order });
      columns.splice(at + 1, 0, column);
      return column;
    };

    for (const p of bundle.projects) {
      if (!sel.receiving.has(p.key)) continue;
      const to = target.projects[p.key] ?? "new";
      const sections = new Map<string, Column>();
      sectionColumns.set(p.key, sections);
      if (to === "inbox") {
        projectIds.set(p.key, null);
        boards.set(p.key, boardColumns(engine, INBOX));
        addCount(skipped, "sections", "not added to the Inbox’s board", p.sections.length);
        continue;
      }
      let id = to !== "new" && tables.liveById.has(to) ? to : earlierProject(engine, existing, source, p.key);
      let columns: Column[];
      if (id !== null) {
        columns = boardColumns(engine, id);
        if (p.sections.length > 0) columns = await storeVirtual(columns);
      } else {
        id = w.newId();
        const entry = nextProjectColour(colours);
        colours.push(entry.light);
        const name = uniqueImportName(projectNames, p.synthetic ? `Imported from ${sourceName}` : p.name);
        await w.make("project", id, { name, color: entry.light, order: projectOrder.next() }, p.key);
        columns = virtualColumns(id, defaults);
        if (p.sections.length > 0) columns = await storeVirtual(columns);
        step();
      }
      for (const s of p.sections) sections.set(s.name.trim().toLowerCase(), await addSection(id, columns, s));
      projectIds.set(p.key, id);
      boards.set(p.key, columns);
    }

    // Folders, only for notes being made.
    enter("Adding folders");
    let rootId: string | null = null;
    const folderIds = new Map<string, string>();
    if (sel.notes.length > 0) {
      const folderOrder = orderRun(engine, "folder", counts.folders);
      if (target.folder === "new") {
        const topNames = new Set(liveFolderViews(engine).filter((f) => f.parentId === null).map((f) => f.name.toLowerCase()));
        rootId = w.newId();
        await w.make("folder", rootId, { name: uniqueImportName(topNames, `Imported from ${sourceName}`), parent_id: null, order: folderOrder.next() }, "#root");
        step();
      } else if (target.folder !== "root") {
        const record = engine.get("folder", target.folder);
        rootId = record && isLive(record) ? target.folder : null;
      }
      const byKey = new Map(bundle.folders.map((f) => [f.key, f]));
      const ensure = async (key: string, depth: number): Promise<string | null> => {
        const known = folderIds.get(key);
        if (known !== undefined) return known;
        const folder = byKey.get(key);
        if (!folder || !sel.folders.has(key) || depth > MAX_PARENT_STEPS) return rootId;
        const reused = target.skipDuplicates ? liveFolder(engine, existing, source, key) : null;
        if (reused !== null) {
          folderIds.set(key, reused);
          return reused;
        }
        const parent = folder.parentKey !== null ? await ensure(folder.parentKey, depth + 1) : rootId;
        const id = w.newId();
        folderIds.set(key, id);
        await w.make("folder", id, { name: folder.name.trim() || "Untitled", parent_id: parent, order: folderOrder.next() }, key);
        step();
        return id;
      };
      for (const f of bundle.folders) if (sel.folders.has(f.key)) await ensure(f.key, 0);
    }

    // Notes: the records now, their texts last.
    enter("Adding notes");
    const titles = new Set(liveNoteViews(engine).map((n) => n.title.toLowerCase()));
    const noteOrder = orderRun(engine, "note", sel.notes.length);
    const made: { id: string; body: string }[] = [];
    let renamed = 0;
    for (const n of sel.notes) {
      const id = w.newId();
      const wanted = n.title.trim() || "Untitled";
      const title = uniqueImportName(titles, wanted);
      if (title !== wanted) renamed++;
      const aliases = n.aliases.filter((a) => a.toLowerCase() !== title.toLowerCase());
      const folder = n.folderKey !== null ? (folderIds.get(n.folderKey) ?? rootId) : rootId;
      // Before the record lands: a new note's empty body needs no fetching.
      options.bodies.made?.(id);
      await w.make("note", id, { title, folder_id: folder, aliases, order: noteOrder.next() }, n.key);
      noteIds.set(n.key, id);
      noteTitles.set(n.key, title);
      made.push({ id, body: n.body });
      step();
    }
    addCount(skipped, "notes renamed", "another note already had the name (links to them still work)", renamed);

    // Tasks and routines, in bundle order (parents first).
    enter("Adding tasks");
    const taskOrder = orderRun(engine, "task", sel.tasks.length);
    const tasksIn: (string | null)[] = [];
    let tasksInNotes = 0;
    const describe = (text: string): string =>
      replacePlaceholders(text, {
        note: (l) => {
          const title = noteTitles.get(l.key);
          return title !== undefined ? wikiLink(title, l.heading, l.label) : (l.label ?? "a page");
        },
        file: (name) => `“${name}” (a file; files go in notes)`,
        task: (key) => (taskIds.has(key) ? `{{task:${taskIds.get(key)}}}` : "(task not imported)"),
      });
    for (const t of sel.tasks) {
      const projectKey = sel.projectOf.get(t.key) ?? null;
      const projectId = projectKey !== null ? (projectIds.get(projectKey) ?? null) : null;
      if (!tasksIn.includes(projectId)) tasksIn.push(projectId);
      const title = (t.title.trim() || "Untitled").slice(0, TITLE_MAX);
      const priority = toPriority(t.priority);
      if (isRoutineItem(t)) {
        const start = t.due === null || t.due < context.today ? context.today : t.due;
        const fields = newRoutineFields(
          {
            title,
            rule: normalizeRule(t.rule)!,
            start,
            time: t.dueTime,
            duration: t.dueTime !== null ? (t.duration ?? DEFAULT_ROUTINE_MINUTES) : DEFAULT_ROUTINE_MINUTES,
            projectId,
            priority,
            description: cutText(describe(t.description)),
            anchor: t.anchor,
          },
          context.today,
        );
        await w.make("routine", w.newId(), fields, t.key);
        step();
        continue;
      }
      const id = w.newId();
      taskIds.set(t.key, id);
      const block = !t.done && t.dueTime !== null && t.due !== null && t.due >= context.today;
      const at = t.dueTime !== null && t.due !== null && !block ? `At ${t.dueTime} on ${t.due}.` : null;
      const noteId = t.noteKey !== null ? (noteIds.get(t.noteKey) ?? null) : null;
      if (noteId !== null) tasksInNotes++;
      const fields: Record<string, unknown> = {
        title,
        description: cutText(joinParagraphs([describe(t.description), at])),
        project_id: projectId,
        parent_id: t.parentKey !== null ? (taskIds.get(t.parentKey) ?? null) : null,
        due: t.due,
        priority,
        done: t.done,
        done_at: t.done ? (t.doneAt ?? w.stamp) : null,
        status: statusOf(t, projectKey, boards, sectionColumns, engine),
        order: taskOrder.next(),
        start: t.start !== null && (t.due === null || t.start <= t.due) ? t.start : null,
        duration: t.dueTime === null ? t.duration : null,
        note_id: noteId,
      };
      if (t.done) fields.no_xp = true;
      // Every cell is stored and synced: fields left empty are simply not written.
      for (const f of Object.keys(fields)) if (fields[f] === null) delete fields[f];
      await w.make("task", id, fields, t.key);
      if (block) await w.make("block", w.newId(), newBlockFields(engine, id, { date: t.due!, time: t.dueTime!, duration: t.duration }));
      step();
    }
    // Saved while the files are read and kept, which go to another store; settled at the end.
    await w.flush();

    // Files that the new notes embed.
    enter("Saving attachments");
    const hashes = new Map<string, string>();
    const limitMb = attachmentLimitMb(engine);
    const limit = Math.min(limitMb * MiB, MAX_ATTACHMENT_BYTES);
    const limitText = limitMb >= 1024 ? "1 GB" : `${limitMb} MB`;
    // A few at once: each waits on reading, hashing and the local store in turn.
    const files = bundle.files.filter((f) => sel.files.has(f.path));
    const recorded = new Set<string>();
    for (let i = 0; i < files.length; i += FILES_AT_ONCE) {
      const group = files.slice(i, i + FILES_AT_ONCE);
      enter(`Saving ${group[0]!.name}`);
      const reasons: string[] = group.map(() => "");
      const loaded = await Promise.all(
        group.map(async (file, at) => {
          if (file.size > limit) reasons[at] = `over the ${limitText} limit for a file`;
          else {
            try {
              return { file, at, bytes: await file.bytes() };
            } catch {
              reasons[at] = "couldn’t be read from the export";
            }
          }
          return null;
        }),
      );
      const save = async ({ file, at, bytes }: { file: (typeof files)[number]; at: number; bytes: Uint8Array }): Promise<void> => {
        const kept = await options.attach({ name: file.name, bytes, mime: guessMime(file.name, "") }).catch(() => null);
        if (kept === null) {
          reasons[at] = "couldn’t be saved on this device";
          return;
        }
        hashes.set(file.path, kept.hash);
        // The same bytes under a second name keep the first name's record.
        if (kept.record && !recorded.has(kept.hash)) await w.write(kept.record);
        recorded.add(kept.hash);
      };
      // The same bytes twice are saved in turn, so the first name is the one kept.
      const first: NonNullable<(typeof loaded)[number]>[] = [];
      const again: typeof first = [];
      for (const one of loaded) if (one) (first.some((o) => sameBytes(o.bytes, one.bytes)) ? again : first).push(one);
      await Promise.all(first.map(save));
      for (const one of again) await save(one);
      for (const reason of reasons) {
        step();
        if (reason !== "") addCount(skipped, "attachments", reason);
      }
    }

    await w.flush();

    // The note texts, with placeholders pointing at what was made.
    enter("Writing notes");
    let appends: Promise<void>[] = [];
    const saving: Promise<unknown>[] = [];
    for (let i = 0; i < made.length; i++) {
      const text = replacePlaceholders(made[i]!.body, {
        note: (l) => {
          const title = noteTitles.get(l.key);
          return title !== undefined ? wikiLink(title, l.heading, l.label) : `[[${l.label ?? "missing page"}]]`;
        },
        task: (key) => (taskIds.has(key) ? `{{task:${taskIds.get(key)}}}` : "(task not imported)"),
        file: (name, path) => (hashes.has(path) ? attachmentRef(name, hashes.get(path)!) : `(${name}: not imported)`),
      });
      // Bodies save in groups of 100, which the local store writes together; then the page gets a turn.
      // The next group is made while the last ones are written.
      appends.push(options.bodies.append(made[i]!.id, text));
      step();
      if ((i + 1) % BODIES_PER_PAUSE === 0 || i === made.length - 1) {
        const group = Promise.all(appends);
        appends = [];
        // Awaited below; handled now so a failure meanwhile is not reported as unhandled.
        group.catch(() => undefined);
        saving.push(group);
        if (saving.length > BODY_GROUPS_SAVING) await saving.shift();
        await pause();
      }
    }
    await Promise.all(saving);
    await w.settle();
    enter("Done");
    const created = w.created;
    return {
      batch,
      counts,
      skipped,
      created,
      notesFolder: rootId,
      tasksIn,
      tasksInNotes,
      undo: () => undoImport(engine, created, pause),
    };
  } catch (error) {
    // What was queued is written too, so the partial import is listed whole and removable.
    await w.settle().catch(() => undefined);
    throw new ImportRunError(error instanceof Error ? error.message : String(error), batch);
  } finally {
    releaseSync();
    releaseUploads?.();
  }
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function orderRun(engine: RecordEngine, type: string, count: number) {
  return importOrderKeys(engine, type, Math.max(1, count));
}

function statusOf(
  t: ImportTask,
  projectKey: string | null,
  boards: Map<string, Column[]>,
  sections: Map<string, Map<string, Column>>,
  engine: RecordEngine,
): string | null {
  const columns = projectKey !== null ? boards.get(projectKey) : undefined;
  const section = t.section !== null && projectKey !== null ? sections.get(projectKey)?.get(t.section.trim().toLowerCase()) : undefined;
  if (t.done) {
    if (section?.kind === "done") return section.id;
    return columnFor(columns ?? boardColumns(engine, INBOX), "done")?.id ?? null;
  }
  return section && section.kind !== "done" ? section.id : null;
}
