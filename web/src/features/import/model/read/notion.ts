// Notion: a "Markdown & CSV" export. Pages are Markdown files named with
// their id, databases CSV files; a database with a done, status or due
// column is read as a project of tasks (its rows' pages their text), any
// other as a table in a note.
import { ImportError } from "../archive/importError";
import { baseName, dirName, extension, isJunkPath, type ImportFile } from "../archive/openFiles";
import { addCount, newTask, type ImportBundle, type ImportTask } from "../bundle";
import { emptyBundle, keepPlaceholderText, NOTES_PER_PAUSE, pause, readText, textsAhead } from "./common";
import { parseCsv } from "./csv";
import { parseDateText, type DateTime } from "./dates";
import { columnKind, cutText, importKeyMaker, joinParagraphs, uniqueImportName } from "./helpers";
import { convertImportLinks, type LinkLookup } from "./links";
import { orderTasksParentsFirst } from "./parentsFirst";
import type { ReadContext } from "./source";

const ID = /\s([0-9a-f]{32})$/i;
const stem = (path: string): string => baseName(path).replace(/\.[^.]*$/, "").replace(/_all$/, "");

/** The 32-digit id at the end of a Notion name, if any. */
const notionId = (path: string): string | null => ID.exec(stem(path))?.[1]?.toLowerCase() ?? null;
/** A name without its id, `_all` and extension. */
export const cleanNotionName = (path: string): string => stem(path).replace(ID, "").trim();
/** A file's name without the id, keeping its extension. */
const cleanFileName = (path: string): string => {
  const ext = extension(path);
  const name = cleanNotionName(path);
  return ext === "" ? name : `${name || "file"}.${ext}`;
};

const tidy = (h: string): string => h.replace(/^\uFEFF/, "").trim().toLowerCase().replace(/\s+/g, " ");
const byPath = (a: ImportFile, b: ImportFile): number => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);

const STATUS = new Set(["status", "state", "stage", "progress"]);
const DUE = new Set(["due", "due date", "deadline", "date", "do date", "when", "scheduled", "due on"]);

function readDue(value: string, today: string): { start: DateTime; end: DateTime | null } | null {
  const [from, to] = value.replace(/@/g, "").split("→");
  const start = parseDateText(from!.trim(), today);
  if (!start) return null;
  if (to === undefined || to.trim() === "") return { start, end: null };
  const end = parseDateText(to.trim(), today);
  return end ? { start, end } : null;
}

function priorityOf(value: string): number {
  const v = value.trim().toLowerCase();
  if (/^(urgent|highest|critical|p0|p1)\b/.test(v) || /^high\s*!/.test(v) || v.includes("!!!")) return 1;
  if (/^(high|p2)\b/.test(v)) return 2;
  if (/^(medium|normal|p3|mid)\b/.test(v)) return 3;
  return 4;
}

/** Without the first "# " line. */
function withoutTitleLine(text: string): { title: string | null; body: string } {
  const lines = text.split("\n");
  const at = lines.findIndex((l) => l.startsWith("# "));
  if (at < 0 || lines.slice(0, at).some((l) => l.trim() !== "")) return { title: null, body: text };
  return { title: lines[at]!.slice(2).trim(), body: lines.slice(at + 1).join("\n") };
}

interface Database {
  file: ImportFile;
  /** The plain CSV path, which links use. */
  path: string;
  key: string;
  header: string[];
  rows: string[][];
}

function tableOf(header: readonly string[], rows: readonly string[][]): string {
  const cell = (c: string | undefined): string => (c ?? "").replace(/\|/g, "\\|").replace(/\r\n?|\n/g, "<br>") || " ";
  const line = (cells: readonly (string | undefined)[]): string => `| ${header.map((_, i) => cell(cells[i])).join(" | ")} |`;
  return [line(header), `| ${header.map(() => "---").join(" | ")} |`, ...rows.map(line)].join("\n");
}

export async function readNotion(files: readonly ImportFile[], context: ReadContext): Promise<ImportBundle> {
  const usable = files.filter((f) => !isJunkPath(f.path)).sort(byPath);
  const pages = usable.filter((f) => extension(f.path) === "md");
  const csvs = usable.filter((f) => extension(f.path) === "csv");
  if (pages.length === 0 && csvs.length === 0) throw new ImportError("There are no Notion pages in this. Export as “Markdown & CSV” and choose the ZIP.");
  const bundle = emptyBundle("notion");
  const keys = importKeyMaker();
  const pageKey = (f: ImportFile): string => `notion:${notionId(f.path) ?? f.path}`;

  // A database's "_all" version holds every row; it stands in for the plain one.
  const plainPath = (path: string): string => path.replace(/_all\.csv$/i, ".csv");
  const databaseFiles = new Map<string, ImportFile>();
  for (const f of csvs) {
    const plain = plainPath(f.path);
    if (f.path !== plain || !databaseFiles.has(plain)) databaseFiles.set(plain, f);
  }

  const taken = new Set<ImportFile>();
  const notePaths = new Map<string, string>();
  const noteNames = new Map<string, string>();
  const noteAt = (path: string, name: string, key: string): void => {
    if (!notePaths.has(path.toLowerCase())) notePaths.set(path.toLowerCase(), key);
    if (name !== "" && !noteNames.has(name.toLowerCase())) noteNames.set(name.toLowerCase(), key);
  };
  const fileByPath = new Map(usable.filter((f) => !["md", "csv"].includes(extension(f.path))).map((f) => [f.path.toLowerCase(), f]));
  const lookup: LinkLookup = {
    noteByPath: (p) => notePaths.get(p.toLowerCase()) ?? null,
    noteByName: (n) => noteNames.get(cleanNotionName(`${n}.md`).toLowerCase()) ?? null,
    file: (p) => fileByPath.get(p.toLowerCase())?.path ?? null,
    fileByName: () => null,
  };
  const embedded = new Set<string>();
  let missing = 0;
  const convert = (text: string, path: string): string => {
    const out = convertImportLinks(text, path, lookup);
    out.files.forEach((f) => embedded.add(f));
    missing += out.missing;
    return out.text;
  };

  const folderKeys = new Set<string>();
  const folderOf = (dir: string): string | null => {
    if (dir === "") return null;
    const key = `notion-folder:${dir}`;
    if (!folderKeys.has(key)) {
      folderKeys.add(key);
      bundle.folders.push({ key, name: cleanNotionName(`${dir}.x`) || "Untitled", parentKey: folderOf(dirName(dir)) });
    }
    return key;
  };

  // Databases first: a task database claims its rows' pages.
  const databases: Database[] = [];
  for (const [path, file] of databaseFiles) {
    const text = await readText(file);
    if (text === null) {
      addCount(bundle.skipped, "databases", "couldn’t be read from the file");
      continue;
    }
    const [header = [], ...rows] = parseCsv(text);
    databases.push({ file, path, key: `notion:${notionId(path) ?? path}`, header, rows });
  }
  const tables: Database[] = [];
  const taskDatabases: { db: Database; done: number; status: number; due: number; priority: number }[] = [];
  for (const db of databases) {
    const { header, rows } = db;
    const column = (i: number): string[] => rows.map((r) => (r[i] ?? "").trim()).filter((v) => v !== "");
    const yesNo = header.map((_, i) => i > 0 && column(i).length > 0 && column(i).every((v) => v === "Yes" || v === "No"));
    const doneCols = header.map((_, i) => i).filter((i) => yesNo[i]);
    const done = doneCols.find((i) => /done|complete|check|finished/i.test(header[i]!)) ?? doneCols[0] ?? -1;
    const status = header.findIndex((h, i) => i > 0 && STATUS.has(tidy(h)));
    const due = header.findIndex((h, i) => i > 0 && DUE.has(tidy(h)) && column(i).some((v) => parseDateText((v.split("→")[0] ?? "").replace(/@/g, "").trim(), context.today) !== null));
    const priority = header.findIndex((h, i) => i > 0 && tidy(h) === "priority");
    const isTasks = done >= 0 || status >= 0 || due >= 0;
    if (isTasks && !context.tasks) addCount(bundle.notices, "task databases", "kept as tables, their rows’ pages as notes: tasks are left out");
    if (isTasks && context.tasks) taskDatabases.push({ db, done, status, due, priority });
    else tables.push(db);
  }

  const projectNames = new Set<string>();
  const rowPages: { task: ImportTask; page: ImportFile | undefined; columns: Set<string>; lines: string[] }[] = [];
  for (const { db, done, status, due, priority } of taskDatabases) {
    const projectKey = `notion-db:${notionId(db.path) ?? db.path.toLowerCase()}`;
    const project = { key: projectKey, name: uniqueImportName(projectNames, cleanNotionName(db.path) || "Database"), sections: [] as { name: string; kind: "todo" | "doing" | "done" }[] };
    bundle.projects.push(project);
    const own = db.path.replace(/\.csv$/i, "");
    const beside = dirName(db.path);
    // Row pages by clean name, those in the folder named like the CSV first.
    const candidates = new Map<string, ImportFile[]>();
    for (const p of [...pages.filter((p) => dirName(p.path) === own), ...pages.filter((p) => dirName(p.path) === beside)]) {
      const name = cleanNotionName(p.path);
      const same = candidates.get(name);
      if (same) same.push(p);
      else candidates.set(name, [p]);
    }
    const columns = new Set(db.header.map(tidy));
    for (const [n, row] of db.rows.entries()) {
      if (n % 500 === 499) await pause();
      if (row.every((c) => c.trim() === "")) continue;
      const title = (row[0] ?? "").trim();
      const page = title === "" ? undefined : candidates.get(title)?.find((p) => !taken.has(p));
      if (page) taken.add(page);
      const task: ImportTask = newTask({
        key: keys.make(page && notionId(page.path) ? pageKey(page) : `${projectKey}/${title}`),
        title: title || "Untitled",
        projectKey,
        heldIn: db.key,
      });
      const lines: string[] = [];
      const value = (i: number): string => (i >= 0 ? (row[i] ?? "").trim() : "");
      if (value(status) !== "") {
        const name = value(status);
        task.section = name;
        if (!project.sections.some((s) => s.name === name)) project.sections.push({ name, kind: columnKind(name) });
        if (columnKind(name) === "done") task.done = true;
      }
      if (value(done) === "Yes") task.done = true;
      let dueUnread = false;
      if (value(due) !== "") {
        const when = readDue(value(due), context.today);
        if (when) {
          const last = when.end ?? when.start;
          task.due = last.date;
          task.dueTime = when.end ? null : when.start.time;
          if (when.end && when.start.date < when.end.date) task.start = when.start.date;
        } else {
          dueUnread = true;
          addCount(bundle.notices, "dates", "Hollyvane couldn’t read them: kept in the description");
        }
      }
      if (priority >= 0) task.priority = priorityOf(value(priority));
      db.header.forEach((name, i) => {
        if (i === 0 || i === status || i === done || i === priority || (i === due && !dueUnread)) return;
        const v = value(i);
        if (v !== "") lines.push(`${name.trim()}: ${v.replace(/\r\n?|\n/g, " ")}`);
      });
      rowPages.push({ task, page, columns, lines });
      bundle.tasks.push(task);
    }
    project.sections.sort((a, b) => Number(a.kind === "done") - Number(b.kind === "done"));
  }

  // Every note's path and name is known before any text is converted.
  const tableKeys = new Map<Database, string>();
  for (const db of tables) {
    const key = keys.make(db.key);
    tableKeys.set(db, key);
    noteAt(db.path, cleanNotionName(db.path), key);
    if (db.file.path !== db.path) noteAt(db.file.path, "", key);
  }
  const notePages = pages.filter((p) => !taken.has(p));
  const notePageKeys = new Map<ImportFile, string>();
  for (const page of notePages) {
    const key = keys.make(pageKey(page));
    notePageKeys.set(page, key);
    noteAt(page.path, cleanNotionName(page.path), key);
  }

  for (const [n, { task, page, columns, lines }] of rowPages.entries()) {
    if ((n + 1) % NOTES_PER_PAUSE === 0) await pause();
    let pageText = "";
    const text = page ? await readText(page) : null;
    if (page && text !== null) {
      const body = convert(keepPlaceholderText(withoutTitleLine(text.replace(/\r\n?/g, "\n")).body), page.path).split("\n");
      // The page repeats the row's values as "Name: value" lines under its title.
      let at = 0;
      while (at < body.length) {
        const line = body[at]!;
        const prop = /^([^:]+):\s?(.*)$/.exec(line);
        if (line.trim() === "" || (prop && columns.has(tidy(prop[1]!)))) at++;
        else break;
      }
      pageText = body.slice(at).join("\n");
    }
    task.description = cutText(joinParagraphs([pageText, keepPlaceholderText(lines.join("\n"))]));
  }
  for (const db of tables) {
    bundle.notes.push({ key: tableKeys.get(db)!, title: cleanNotionName(db.path) || "Database", folderKey: folderOf(dirName(db.path)), body: keepPlaceholderText(tableOf(db.header, db.rows)), aliases: [] });
  }
  const textOfPage = textsAhead(notePages);
  for (const [n, page] of notePages.entries()) {
    if ((n + 1) % NOTES_PER_PAUSE === 0) await pause();
    const text = await textOfPage(n);
    if (text === null) {
      addCount(bundle.skipped, "pages", "couldn’t be read from the file");
      continue;
    }
    const { title, body } = withoutTitleLine(keepPlaceholderText(text.replace(/\r\n?/g, "\n")));
    bundle.notes.push({
      key: notePageKeys.get(page)!,
      title: title || cleanNotionName(page.path) || "Untitled",
      folderKey: folderOf(dirName(page.path)),
      body: convert(body.replace(/^\n+/, ""), page.path),
      aliases: [],
    });
  }

  for (const [lower, file] of fileByPath) {
    if (embedded.has(file.path)) bundle.files.push({ path: file.path, name: cleanFileName(file.path), size: file.size, bytes: () => file.bytes() });
    else if (lower !== "") addCount(bundle.skipped, "files not used by any imported page", "Hollyvane keeps files inside notes");
  }
  addCount(bundle.notices, "links to pages or files that aren’t in the export", "their words kept, without the link", missing);
  bundle.tasks = orderTasksParentsFirst(bundle.tasks);
  return bundle;
}
