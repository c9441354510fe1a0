// Hand-made bundles and a run harness for the engine's tests and the bench.
import type { RecordEngine } from "../../../core/data/engine";
import { newTask, type ImportBundle, type ImportNote, type ImportTask } from "../model/bundle";
import type { ImportContext } from "../model/read/source";
import { runImport, type ImportResult, type RunOptions } from "../model/engine/run";
import type { ImportTarget } from "../model/engine/plan";

export function emptyBundle(source: ImportBundle["source"] = "obsidian"): ImportBundle {
  return { source, projects: [], tasks: [], folders: [], notes: [], files: [], skipped: [], notices: [] };
}

export const task = (fields: Pick<ImportTask, "key" | "title"> & Partial<ImportTask>): ImportTask => newTask(fields);

export const note = (key: string, title: string, body = "", folderKey: string | null = null, aliases: string[] = []): ImportNote => ({
  key,
  title,
  folderKey,
  body,
  aliases,
});

export function fileOf(path: string, bytes: Uint8Array = new Uint8Array([1, 2, 3])): ImportBundle["files"][number] {
  return { path, name: path.slice(path.lastIndexOf("/") + 1), size: bytes.length, bytes: () => Promise.resolve(bytes) };
}

/** Bodies kept in memory, and attachments named by a made-up hash. */
export class MemoryTargets {
  readonly texts = new Map<string, string>();
  readonly attached: string[] = [];
  failBodyAt: number | null = null;
  private appended = 0;

  readonly bodies: RunOptions["bodies"] = {
    append: (id, text) => {
      if (this.failBodyAt !== null && ++this.appended >= this.failBodyAt) return Promise.reject(new Error("The disk is full"));
      this.texts.set(id, (this.texts.get(id) ?? "") + text);
      return Promise.resolve();
    },
  };

  readonly attach: RunOptions["attach"] = ({ name, mime, bytes }) => {
    this.attached.push(name);
    const hash = String(this.attached.length).padStart(64, "a");
    return Promise.resolve({ hash, record: { type: "attachment", id: hash, fields: { name, mime, size: bytes.length, deleted_at: null } } });
  };
}

export function runWith(
  engine: RecordEngine,
  bundle: ImportBundle,
  target: ImportTarget,
  targets: MemoryTargets,
  context: ImportContext,
  extra: Partial<RunOptions> = {},
): Promise<ImportResult> {
  return runImport(bundle, target, {
    engine,
    context,
    fileName: "export.zip",
    attach: targets.attach,
    bodies: targets.bodies,
    pause: () => Promise.resolve(),
    ...extra,
  });
}
