// Todoist: a backup ZIP of one CSV per project, or one project's CSV. Rows
// are sections, tasks (indented under their parents) and comments.
import { cyrb53Hex } from "../../../../lib/cyrb53";
import { ImportError } from "../archive/importError";
import { baseName, extension, isJunkPath, type ImportFile } from "../archive/openFiles";
import { addCount, newTask, type ImportBundle, type ImportProject, type ImportTask } from "../bundle";
import { cleanRepeats, emptyBundle, keepPlaceholderText, parseRepeatText, pause, readText, type RepeatText } from "./common";
import { hasColumns, headerLookup, parseCsv } from "./csv";
import { parseDateText, type DateTime } from "./dates";
import { cutText, importKeyMaker, joinParagraphs, uniqueImportName, zonedToDevice } from "./helpers";
import { orderTasksParentsFirst } from "./parentsFirst";
import type { ReadContext } from "./source";

type Reading = { kind: "date"; at: DateTime } | { kind: "repeat"; repeat: RepeatText } | { kind: "kept" } | null;

function readWhen(text: string, lang: string, zone: string, context: ReadContext): Reading {
  const t = text.trim();
  if (t === "") return null;
  const date = parseDateText(t, context.today);
  if (date) return { kind: "date", at: zonedToDevice(date, zone, context.tz) };
  const l = lang.trim().toLowerCase();
  if (l === "" || l === "en" || l.startsWith("en-") || l.startsWith("en_")) {
    const words = parseRepeatText(t, context.today);
    if (words?.rule) return { kind: "repeat", repeat: words };
    if (words) return { kind: "date", at: zonedToDevice({ date: words.due, time: words.time }, zone, context.tz) };
  }
  return { kind: "kept" };
}

const ATTACHMENT = /\[\[file\s+(\{[\s\S]*?\})\]\]/g;

/** A comment with each attachment (its JSON) replaced by what `name` gives. */
function withAttachmentsNamed(comment: string, name: (json: string) => string): string {
  // Nothing ends past the last "}]]": searched there, each "[[file {" would read on to the end.
  const last = comment.lastIndexOf("}]]");
  if (last < 0) return comment;
  return comment.slice(0, last + 3).replace(ATTACHMENT, (_all, json: string) => name(json)) + comment.slice(last + 3);
}

/** A file's name without ".csv" and a trailing " (2)" or " [2]". */
function projectNameOf(path: string): string {
  const name = baseName(path).replace(/\.csv$/i, "");
  // The number is found first: a pattern starting at the blank would try every blank of a long run.
  const number = /[[(]\d+[\])]$/.exec(name);
  const cut = number && number.index > 0 && /\s/.test(name[number.index - 1]!) ? name.slice(0, number.index) : name;
  return cut.trim();
}

export async function readTodoist(files: readonly ImportFile[], context: ReadContext): Promise<ImportBundle> {
  const bundle = emptyBundle("todoist");
  const csvs = files.filter((f) => extension(f.path) === "csv" && !isJunkPath(f.path)).sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  if (csvs.length === 0) throw new ImportError("There are no Todoist CSV files in this. Choose the backup ZIP, or a project’s CSV export.");
  const names = new Set<string>();
  const keys = importKeyMaker();
  const parts = new Map<ImportTask, string[]>();
  let readAny = false;

  for (const file of csvs) {
    const text = await readText(file);
    const rows = text === null ? [] : parseCsv(text);
    const header = rows[0] ?? [];
    if (!hasColumns(header, "TYPE", "CONTENT")) {
      addCount(bundle.skipped, "files", "not a Todoist CSV (no TYPE and CONTENT columns)");
      continue;
    }
    readAny = true;
    const get = headerLookup(header);
    const base = projectNameOf(file.path);
    const name = uniqueImportName(names, base || "Todoist");
    const project: ImportProject = { key: `p:${name.toLowerCase()}`, name, sections: [] };
    if (name.toLowerCase() === "inbox") project.inbox = true;
    bundle.projects.push(project);
    let section: string | null = null;
    let stack: ImportTask[] = [];
    let last: ImportTask | null = null;

    for (const [n, row] of rows.slice(1).entries()) {
      if (n % 500 === 499) await pause();
      const type = get(row, "TYPE").trim().toLowerCase();
      const content = get(row, "CONTENT");
      if (type === "" || type === "meta") continue;
      if (type === "section") {
        section = content.trim() || "Untitled section";
        if (!project.sections.some((s) => s.name === section)) project.sections.push({ name: section, kind: "todo" });
        stack = [];
        continue;
      }
      if (type === "note") {
        const comment = withAttachmentsNamed(content, (json) => {
          addCount(bundle.skipped, "comment attachments", "files stay on Todoist’s servers; their names are kept");
          let fileName: unknown = null;
          try {
            fileName = (JSON.parse(json) as { file_name?: unknown }).file_name;
          } catch {
            // An attachment we can't read is still named as one.
          }
          return typeof fileName === "string" && fileName !== "" ? `(attached file “${fileName}”, not imported)` : "(attached file, not imported)";
        }).trim();
        if (last === null) {
          if (comment !== "") addCount(bundle.skipped, "project comments", "Hollyvane projects have no comments");
        } else if (comment !== "") parts.get(last)!.push(`Comment: ${comment}`);
        continue;
      }
      if (type !== "task") {
        addCount(bundle.skipped, "rows", `unknown row type “${type}”`);
        continue;
      }

      let raw = content.trim();
      if (raw.startsWith("* ")) {
        raw = raw.slice(2).trim();
        addCount(bundle.notices, "tasks that can’t be completed in Todoist", "imported as ordinary tasks");
      }
      const words = raw.split(/\s+/).filter((w) => w !== "");
      const labels = words.filter((w) => /^@\S/.test(w));
      const title = words.filter((w) => !/^@\S/.test(w)).join(" ") || raw;
      const indentRaw = parseInt(get(row, "INDENT"), 10);
      const indent = Math.min(Math.max(Number.isFinite(indentRaw) ? indentRaw : 1, 1), stack.length + 1);
      const parent = indent > 1 ? (stack[indent - 2] ?? null) : null;
      stack = stack.slice(0, indent - 1);
      const taskSection = parent ? parent.section : section;
      const key = keys.make(`todoist:${cyrb53Hex([project.key, taskSection ?? "", parent?.key ?? "", title].join("\u0001"))}`);
      const p = Number(get(row, "PRIORITY"));
      const task = newTask({
        key,
        title,
        projectKey: project.key,
        section: taskSection,
        parentKey: parent?.key ?? null,
        priority: Number.isInteger(p) && p >= 1 && p <= 4 ? 5 - p : 4,
      });
      const lines: string[] = [];
      parts.set(task, lines);
      stack.push(task);
      last = task;

      const zone = get(row, "TIMEZONE").trim();
      const dateText = get(row, "DATE").trim();
      const date = readWhen(dateText, get(row, "DATE_LANG"), zone, context);
      const deadlineText = get(row, "DEADLINE").trim();
      const deadline = readWhen(deadlineText, get(row, "DEADLINE_LANG"), zone, context);
      if (date?.kind === "kept") {
        lines.push(`Due in Todoist: ${dateText}`);
        addCount(bundle.notices, "due dates", "Hollyvane couldn’t read them as dates or repeats: kept in the description");
      }
      if (deadline?.kind === "kept") lines.push(`Deadline in Todoist: ${deadlineText}`);
      const deadlineDate = deadline?.kind === "date" ? deadline.at.date : deadline?.kind === "repeat" ? deadline.repeat.due : null;
      if (deadlineDate !== null) {
        task.due = deadlineDate;
        if (date?.kind === "date" && date.at.date <= deadlineDate) task.start = date.at.date;
        else if (date !== null && date.kind !== "kept") lines.push(`Scheduled in Todoist: ${dateText}`);
      } else if (date?.kind === "date") {
        task.due = date.at.date;
        task.dueTime = date.at.time;
      } else if (date?.kind === "repeat") {
        task.due = date.repeat.due;
        task.dueTime = date.repeat.time;
        task.rule = date.repeat.rule;
        task.anchor = date.repeat.anchor;
        task.repeatText = dateText;
      }

      const durationText = get(row, "DURATION").trim();
      const amount = Number(durationText);
      if (durationText !== "" && Number.isFinite(amount)) {
        const unit = get(row, "DURATION_UNIT").trim();
        if (unit === "" || /^min(ute)?s?$/i.test(unit)) task.duration = Math.round(amount);
        else lines.push(`Duration in Todoist: ${durationText} ${unit}`);
      }
      if (labels.length > 0) lines.push(`Labels: ${labels.join(" ")}`);
      if (get(row, "RESPONSIBLE").trim() !== "") addCount(bundle.skipped, "assignees", "Hollyvane tasks have no assignee");
      task.description = get(row, "DESCRIPTION");
      bundle.tasks.push(task);
    }
  }
  if (!readAny) throw new ImportError("This doesn’t look like a Todoist export: its CSV files have no TYPE and CONTENT columns.");
  for (const task of bundle.tasks) task.description = cutText(keepPlaceholderText(joinParagraphs([task.description, ...parts.get(task)!])));
  bundle.tasks = orderTasksParentsFirst(bundle.tasks);
  cleanRepeats(bundle.tasks, bundle.notices, "Todoist");
  return bundle;
}
