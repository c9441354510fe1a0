// Reading an export with the chosen source's reader. The files' texts are
// read once per reading; a source that gives both tasks and notes is read a
// second time with tasks left out, so the user can choose either.
import type { ImportFile } from "../archive/openFiles";
import { importFingerprint, type ImportBundle, type ImportSourceId } from "../bundle";
import { pause } from "./common";
import { readGoogleTasks } from "./googleTasks";
import { readNotion } from "./notion";
import { readObsidian } from "./obsidian";
import { readTickTick } from "./ticktick";
import { readTodoist } from "./todoist";

export interface ImportContext {
  /** The device's local date, YYYY-MM-DD. */
  today: string;
  /** The device's time-zone name. */
  tz: string;
}

export interface ReadContext extends ImportContext {
  /** False when the user leaves tasks out. */
  tasks: boolean;
}

export type ImportReader = (files: readonly ImportFile[], context: ReadContext) => Promise<ImportBundle>;

export const importReaders: Record<ImportSourceId, ImportReader> = {
  todoist: readTodoist,
  ticktick: readTickTick,
  "google-tasks": readGoogleTasks,
  notion: readNotion,
  obsidian: readObsidian,
};

/** The same files, each text read at most once. */
function cachedTexts(files: readonly ImportFile[]): ImportFile[] {
  return files.map((f) => {
    let text: Promise<string> | null = null;
    return { ...f, text: () => (text ??= f.text()) };
  });
}

export async function readImportSource(source: ImportSourceId, files: readonly ImportFile[], context: ImportContext): Promise<ImportBundle> {
  // Opening the archive's directory ran in one task with the first notes'
  // reading; the page gets a turn between them.
  await pause();
  const cached = cachedTexts(files);
  const read = importReaders[source];
  const full = await read(cached, { ...context, tasks: true });
  if (full.tasks.length === 0 || full.notes.length === 0) return full;
  const without = await read(cached, { ...context, tasks: false });
  if (without.tasks.length === 0 && without.notes.length > 0) {
    full.withoutTasks = { ...without, tasksLeftOut: { fingerprint: importFingerprint(full) } };
  }
  return full;
}
