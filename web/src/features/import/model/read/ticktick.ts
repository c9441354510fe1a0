// TickTick: a backup CSV whose header row comes after a few lines about the
// backup. Rows are tasks, checklists (their lines become subtasks) and notes.
import { cyrb53Hex } from "../../../../lib/cyrb53";
import { parseRRule } from "../../../tasks";
import { ImportError } from "../archive/importError";
import { extension, isJunkPath, type ImportFile } from "../archive/openFiles";
import { addCount, newTask, type ImportBundle, type ImportProject, type ImportTask } from "../bundle";
import { cleanRepeats, emptyBundle, instantIn, keepPlaceholderText, parseIsoInstant, pause, readText } from "./common";
import { headerLookup, parseCsv } from "./csv";
import type { DateTime } from "./dates";
import { columnKind, cutText, importKeyMaker, joinParagraphs, uniqueImportName } from "./helpers";
import { orderTasksParentsFirst } from "./parentsFirst";
import type { ReadContext } from "./source";

const tidy = (cell: string): string => cell.replace(/^\uFEFF/, "").trim().toLowerCase();
const yes = (v: string): boolean => ["true", "1", "yes", "y"].includes(v.trim().toLowerCase());
// The blank before an item's text is taken whole ("(?=(…))\2"): given back a character at a
// time, a long one would be read again for each when the line holds a line separator.
const BOX = /^\s*([▫▪□■☐☑✓✔])\uFE0F?(?=(\s*))\2(.*)$/;
const MARKED = /^\s*[-*]\s*\[([ xX])\](?=(\s*))\2(.*)$/;

/** A date with its time, read from an ISO instant or a leading YYYY-MM-DD. */
function readWhen(text: string, allDay: boolean, rowZone: string, deviceZone: string): DateTime | null {
  const t = text.trim();
  if (t === "") return null;
  const ms = parseIsoInstant(t);
  if (ms !== null) {
    if (allDay) return { date: instantIn(ms, rowZone || deviceZone).date, time: null };
    return instantIn(ms, deviceZone);
  }
  const m = /^(\d{4}-\d{2}-\d{2})/.exec(t);
  return m ? { date: m[1]!, time: null } : null;
}

const minutesOf = (time: string): number => Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));

export async function readTickTick(files: readonly ImportFile[], context: ReadContext): Promise<ImportBundle> {
  const bundle = emptyBundle("ticktick");
  const csvs = files.filter((f) => extension(f.path) === "csv" && !isJunkPath(f.path)).sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  if (csvs.length === 0) throw new ImportError("There’s no CSV file in this. Choose the backup TickTick made (a .csv file).");
  const keys = importKeyMaker();
  const projectNames = new Set<string>();
  const projects = new Map<string, ImportProject>();
  const columnOrder = new Map<ImportProject, Map<string, number>>();
  const folderNames = new Set<string>();
  const byTaskId = new Map<string, ImportTask>();
  const parentIds = new Map<ImportTask, string>();
  let readAny = false;

  const projectOf = (list: string): ImportProject => {
    const name = list.trim() || "Inbox";
    const key = `list:${name.toLowerCase()}`;
    let project = projects.get(key);
    if (!project) {
      project = { key, name: uniqueImportName(projectNames, name), sections: [] };
      if (name.toLowerCase() === "inbox") project.inbox = true;
      projects.set(key, project);
      bundle.projects.push(project);
      columnOrder.set(project, new Map());
    }
    return project;
  };

  for (const file of csvs) {
    const text = await readText(file);
    const rows = text === null ? [] : parseCsv(text);
    const at = rows.findIndex((r) => r.some((c) => tidy(c) === "title") && r.some((c) => tidy(c) === "list name"));
    if (at < 0) {
      addCount(bundle.skipped, "files", "not a TickTick backup (no Title and List Name columns)");
      continue;
    }
    readAny = true;
    const get = headerLookup(rows[at]!);
    for (const [n, row] of rows.slice(at + 1).entries()) {
      if (n % 500 === 499) await pause();
      const title = get(row, "Title").trim();
      const content = keepPlaceholderText(get(row, "Content").replace(/\r\n?/g, "\n"));
      if (title === "" && content.trim() === "") {
        addCount(bundle.skipped, "empty rows", "no title and no text");
        continue;
      }
      const folder = get(row, "Folder Name").trim();
      if (folder !== "") folderNames.add(folder);
      const tags = get(row, "Tags")
        .split(/[,，]/)
        .map((t) => t.trim().replace(/^#/, ""))
        .filter((t) => t !== "");
      const tagLine = tags.length > 0 ? `Tags: ${tags.map((t) => `#${t}`).join(" ")}` : null;
      const list = get(row, "List Name").trim();
      const taskId = get(row, "taskId").trim();
      const key = keys.make(`ticktick:${taskId || cyrb53Hex([list, title, get(row, "Created Time")].join("\u0001"))}`);
      const kind = get(row, "Kind").trim().toUpperCase();

      if (kind === "NOTE") {
        const folderName = list || "Inbox";
        const folderKey = `list:${folderName.toLowerCase()}`;
        if (!bundle.folders.some((f) => f.key === folderKey)) bundle.folders.push({ key: folderKey, name: folderName, parentKey: null });
        bundle.notes.push({ key, title: title || "Untitled", folderKey, body: joinParagraphs([content, tagLine]), aliases: [] });
        continue;
      }
      if (!context.tasks) {
        addCount(bundle.skipped, "tasks", "left out, as chosen (only the notes are imported)");
        continue;
      }

      const project = projectOf(list);
      const p = Number(get(row, "Priority"));
      const status = get(row, "Status").trim();
      const done = status === "1" || status === "2";
      const task = newTask({
        key,
        title: title || (content.trim().split("\n")[0] ?? "").trim().slice(0, 200),
        projectKey: project.key,
        priority: p >= 5 ? 1 : p >= 3 ? 2 : p >= 1 ? 3 : 4,
        done,
        doneAt: done ? parseIsoInstant(get(row, "Completed Time")) : null,
      });

      const allDay = yes(get(row, "Is All Day"));
      const rowZone = get(row, "Timezone").trim();
      const start = readWhen(get(row, "Start Date"), allDay, rowZone, context.tz);
      const due = readWhen(get(row, "Due Date"), allDay, rowZone, context.tz) ?? start;
      if (due) {
        task.due = due.date;
        task.dueTime = due.time;
        if (start && start.date === due.date && start.time !== null && due.time !== null) {
          task.dueTime = start.time;
          const minutes = minutesOf(due.time) - minutesOf(start.time);
          if (minutes > 0) task.duration = minutes;
        }
        if (start && start.date < due.date) task.start = start.date;
      }

      const column = get(row, "Column Name").trim();
      if (column !== "") {
        task.section = column;
        if (!project.sections.some((s) => s.name === column)) project.sections.push({ name: column, kind: columnKind(column) });
        const order = Number(get(row, "Column Order"));
        const orders = columnOrder.get(project)!;
        if (!orders.has(column) && Number.isFinite(order) && get(row, "Column Order").trim() !== "") orders.set(column, order);
      }

      let repeatLine: string | null = null;
      const repeat = (get(row, "Repeat").split(/\r?\n/)[0] ?? "").trim();
      if (repeat !== "" && !done) {
        const from = repeat.toUpperCase().indexOf("RRULE:");
        const ruleText = from >= 0 ? repeat.slice(from) : repeat;
        const rule = parseRRule(ruleText);
        if (rule) {
          task.rule = rule;
          task.repeatText = ruleText;
          task.due ??= context.today;
        } else {
          repeatLine = `Repeats in TickTick: ${ruleText}`;
          addCount(bundle.notices, "repeats", "Hollyvane can’t repeat them that way: kept in the description");
        }
      }

      const items: ImportTask[] = [];
      let rest = content;
      if (kind === "CHECKLIST" || yes(get(row, "Is Check list"))) {
        const kept: string[] = [];
        for (const line of content.split("\n")) {
          const box = BOX.exec(line);
          const marked = box ? null : MARKED.exec(line);
          if (!box && !marked) {
            kept.push(line);
            continue;
          }
          const mark = box ? box[1]! : marked![1]!;
          items.push(
            newTask({
              key: `${key}/item-${items.length + 1}`,
              title: (box ? box[3]! : marked![3]!).trim() || "Untitled",
              projectKey: project.key,
              section: task.section,
              parentKey: key,
              done: done || "▪■☑✓✔xX".includes(mark),
            }),
          );
        }
        rest = kept.join("\n");
      }
      task.description = cutText(joinParagraphs([rest, repeatLine, tagLine]));
      bundle.tasks.push(task, ...items);
      if (taskId !== "") byTaskId.set(taskId, task);
      const parentId = get(row, "parentId").trim();
      if (parentId !== "") parentIds.set(task, parentId);
    }
  }
  if (!readAny) throw new ImportError("This doesn’t look like a TickTick backup: there’s no header with Title and List Name.");

  for (const [task, parentId] of parentIds) {
    const parent = byTaskId.get(parentId);
    if (!parent || parent === task) continue;
    task.parentKey = parent.key;
    task.projectKey = parent.projectKey;
    task.section = parent.section;
  }
  for (const project of bundle.projects) {
    const orders = columnOrder.get(project)!;
    const rank = (name: string): number => orders.get(name) ?? Number.MAX_SAFE_INTEGER;
    project.sections.sort((a, b) => rank(a.name) - rank(b.name));
  }
  bundle.tasks = orderTasksParentsFirst(bundle.tasks);
  if (context.tasks && folderNames.size > 0) addCount(bundle.notices, "list folders", "Hollyvane has no folders of projects: each list is a project of its own", folderNames.size);
  cleanRepeats(bundle.tasks, bundle.notices, "TickTick");
  return bundle;
}
