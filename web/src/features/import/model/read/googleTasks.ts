// Google Tasks: Tasks.json from Google Takeout, a list of task lists each
// holding its tasks; subtasks name their parent, positions give the order.
import { ImportError } from "../archive/importError";
import { baseName, extension, isJunkPath, type ImportFile } from "../archive/openFiles";
import { addCount, newTask, type ImportBundle, type ImportTask } from "../bundle";
import { TAKEOUT_ADDRESS } from "../sources";
import { emptyBundle, keepPlaceholderText, parseIsoInstant, readText } from "./common";
import { cutText, importKeyMaker, joinParagraphs, uniqueImportName } from "./helpers";
import { orderTasksParentsFirst } from "./parentsFirst";
import type { ReadContext } from "./source";

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json => typeof v === "object" && v !== null && !Array.isArray(v);
const str = (v: unknown): string => (typeof v === "string" ? v : "");
const itemsOf = (v: Json): Json[] => (Array.isArray(v.items) ? v.items.filter(isObject) : []);

function isTakeout(content: unknown): content is Json {
  if (!isObject(content) || !Array.isArray(content.items)) return false;
  return content.kind === "tasks#taskLists" || itemsOf(content).some((list) => Array.isArray(list.items));
}

async function takeoutOf(files: readonly ImportFile[]): Promise<Json | null> {
  const named = (f: ImportFile) => (baseName(f.path).toLowerCase() === "tasks.json" ? 0 : 1);
  const jsons = files.filter((f) => extension(f.path) === "json" && !isJunkPath(f.path)).sort((a, b) => named(a) - named(b));
  for (const file of jsons) {
    const text = await readText(file);
    if (text === null) continue;
    try {
      const content: unknown = JSON.parse(text);
      if (isTakeout(content)) return content;
    } catch {
      // Not JSON after all: look at the next file.
    }
  }
  return null;
}

export async function readGoogleTasks(files: readonly ImportFile[], _context: ReadContext): Promise<ImportBundle> {
  const takeout = await takeoutOf(files);
  if (!takeout) throw new ImportError(`There’s no Tasks.json from Google Takeout in this. Export Tasks from ${TAKEOUT_ADDRESS} and choose that file or its ZIP.`);
  const bundle = emptyBundle("google-tasks");
  const names = new Set<string>();
  const keys = importKeyMaker();

  for (const list of itemsOf(takeout)) {
    const title = str(list.title).trim();
    const name = uniqueImportName(names, title || "My Tasks");
    const listId = str(list.id);
    const projectKey = `list:${listId || (title || "My Tasks").toLowerCase()}`;
    bundle.projects.push({ key: projectKey, name, sections: [] });

    const items = itemsOf(list)
      .map((item, index) => ({ item, index }))
      .sort((a, b) => {
        const pa = str(a.item.position);
        const pb = str(b.item.position);
        return pa < pb ? -1 : pa > pb ? 1 : a.index - b.index;
      })
      .map((e) => e.item);
    const byId = new Map<string, ImportTask>();
    const parents = new Map<ImportTask, string>();
    for (const item of items) {
      if (item.deleted === true) {
        addCount(bundle.skipped, "deleted tasks", "they were in Google Tasks’ trash");
        continue;
      }
      const itemTitle = str(item.title).trim();
      const notes = keepPlaceholderText(str(item.notes).replace(/\r\n?/g, "\n"));
      if (itemTitle === "" && notes.trim() === "") {
        addCount(bundle.skipped, "empty tasks", "no title and no notes");
        continue;
      }
      const id = str(item.id);
      const done = item.status === "completed";
      const links = (Array.isArray(item.links) ? item.links.filter(isObject) : []).map((l) => str(l.link)).filter((l) => l !== "");
      const due = /^(\d{4}-\d{2}-\d{2})/.exec(str(item.due));
      const task = newTask({
        key: keys.make(`gtasks:${id || `${projectKey}/${itemTitle}`}`),
        title: itemTitle || (notes.trim().split("\n")[0] ?? "").trim().slice(0, 200),
        description: cutText(joinParagraphs([notes, links.length > 0 ? `Links: ${links.join(" ")}` : null])),
        projectKey,
        done,
        doneAt: done ? parseIsoInstant(str(item.completed)) : null,
        due: due ? due[1]! : null,
      });
      bundle.tasks.push(task);
      if (id !== "") byId.set(id, task);
      const parent = str(item.parent);
      if (parent !== "") parents.set(task, parent);
    }
    for (const [task, parentId] of parents) {
      const parent = byId.get(parentId);
      if (parent && parent !== task) task.parentKey = parent.key;
    }
  }
  bundle.tasks = orderTasksParentsFirst(bundle.tasks);
  return bundle;
}
