// Obsidian: a vault's folder (or a ZIP of it) of Markdown notes with wiki
// links, embeds and task lines; task lines become tasks shown in their notes.
import { cyrb53Hex } from "../../../../lib/cyrb53";
import { ImportError } from "../archive/importError";
import { baseName, dirName, extension, type ImportFile } from "../archive/openFiles";
import { addCount, importAliases, newTask, type ImportBundle, type ImportTask } from "../bundle";
import { emptyBundle, instantOfWall, keepPlaceholderText, NOTES_PER_PAUSE, pause, parseRepeatText, textsAhead } from "./common";
import { cutText, importKeyMaker, joinParagraphs } from "./helpers";
import { looseLinkShape, replaceShapes, TextScan } from "./linkShapes";
import { convertImportLinks, proseLines, taskPlaceholder, type LinkLookup } from "./links";
import { orderTasksParentsFirst } from "./parentsFirst";
import type { ReadContext } from "./source";
import { parseTaskLine } from "./taskLine";

// The blank before the text is taken whole ("(?=(…))\3"): given back a character at a time, a
// long one would be read again for each when the line holds a line separator.
const TASK_LINE = /^([ \t]*)(?:[-*+]|\d+[.)])[ \t]+\[(.)\](?=([ \t]+))\3(.*)$/;
const taskLine = (line: string): { indent: string; status: string; text: string } | null => {
  const m = TASK_LINE.exec(line);
  return m ? { indent: m[1]!, status: m[2]!, text: m[4]! } : null;
};
const depth = (path: string): number => path.split("/").length;
const width = (indent: string): number => [...indent].reduce((n, c) => n + (c === "\t" ? 4 : 1), 0);

/** Shallowest first, then by path. */
const nearestTop = (a: string, b: string): number => depth(a) - depth(b) || (a < b ? -1 : a > b ? 1 : 0);

/** Link syntax reduced to the words a reader sees. */
const linkWords = (text: string): string => {
  // Each of these stops at the next "[", so none reads far.
  const wiki = text
    .replace(/!?\[\[([^[\]\n|]*)\|([^[\]\n]*)\]\]/g, "$2")
    .replace(/!?\[\[([^[\]\n#]*)(#[^[\]\n]*)?\]\]/g, (_all, target: string) => baseName(target).replace(/\.md$/i, ""));
  return replaceShapes(new TextScan(wiki), looseLinkShape, (_all, words: string) => words).text;
};

/** Splits off a front matter block. */
function frontMatter(text: string): { yaml: string[] | null; rest: string } {
  const lines = text.split("\n");
  if (lines[0]?.trim() !== "---") return { yaml: null, rest: text };
  const end = lines.findIndex((l, i) => i > 0 && l.trim() === "---");
  if (end < 0) return { yaml: null, rest: text };
  return { yaml: lines.slice(1, end), rest: lines.slice(end + 1).join("\n") };
}

function fenced(yaml: string[]): string {
  const longest = Math.max(0, ...yaml.flatMap((l) => (l.match(/`+/g) ?? []).map((r) => r.length)));
  const fence = "`".repeat(Math.max(3, longest + 1));
  return [`${fence}yaml`, ...yaml, fence].join("\n");
}

export async function readObsidian(files: readonly ImportFile[], context: ReadContext): Promise<ImportBundle> {
  const bundle = emptyBundle("obsidian");
  let all = [...files].sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const tops = new Set(all.map((f) => (f.path.includes("/") ? f.path.slice(0, f.path.indexOf("/")) : null)));
  if (all.length > 0 && !tops.has(null) && tops.size === 1) all = all.map((f) => ({ ...f, path: f.path.slice(f.path.indexOf("/") + 1) }));

  const kept: ImportFile[] = [];
  let settings = false;
  for (const f of all) {
    const segments = f.path.split("/");
    if (segments.some((s) => s === "." || s === "..")) {
      // "../" (or "./") inside an archive's path gives no place in the vault: unreadable, not hidden.
      addCount(bundle.skipped, extension(f.path) === "md" ? "notes" : "files", "couldn’t be read from the file");
      continue;
    }
    if (segments[0] === ".obsidian") settings = true;
    else if (segments[0] === ".trash") addCount(bundle.skipped, "notes in .trash", "deleted in Obsidian");
    if (segments.some((s) => s.startsWith("."))) continue;
    if (/\.excalidraw\.md$/i.test(f.path)) addCount(bundle.skipped, "Excalidraw drawings", "Hollyvane notes are text");
    else if (extension(f.path) === "canvas") addCount(bundle.skipped, "canvases", "Hollyvane has no canvas");
    else kept.push(f);
  }
  if (settings) addCount(bundle.skipped, "vault settings and plugins (.obsidian)", "Hollyvane has its own settings");
  const notes = kept.filter((f) => extension(f.path) === "md").sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  if (notes.length === 0) throw new ImportError("There are no Markdown notes in this. Choose the vault’s folder, or a ZIP of it.");
  const others = kept.filter((f) => extension(f.path) !== "md");

  const noteKey = (f: ImportFile): string => `obsidian:${f.path}`;
  const notesByPath = new Map(notes.map((f) => [f.path.toLowerCase(), noteKey(f)]));
  const notesByName = new Map<string, ImportFile[]>();
  for (const f of notes) {
    const name = baseName(f.path).replace(/\.md$/i, "").toLowerCase();
    const same = notesByName.get(name);
    if (same) same.push(f);
    else notesByName.set(name, [f]);
  }
  let shared = 0;
  for (const group of notesByName.values()) {
    group.sort((a, b) => nearestTop(a.path, b.path));
    if (group.length > 1) shared += group.length;
  }
  addCount(bundle.notices, "notes that share a name with another", "links to that name go to the one nearest the top of the vault, as in Obsidian", shared);
  const filesByPath = new Map(others.map((f) => [f.path.toLowerCase(), f]));
  const filesByName = new Map<string, ImportFile>();
  for (const f of [...others].sort((a, b) => nearestTop(a.path, b.path))) {
    const name = baseName(f.path).toLowerCase();
    if (!filesByName.has(name)) filesByName.set(name, f);
  }
  const lookup: LinkLookup = {
    noteByPath: (p) => notesByPath.get(p.toLowerCase()) ?? null,
    noteByName: (n) => {
      const first = notesByName.get(n.toLowerCase())?.[0];
      return first ? noteKey(first) : null;
    },
    file: (p) => filesByPath.get(p.toLowerCase())?.path ?? null,
    fileByName: (n) => filesByName.get(n.toLowerCase())?.path ?? null,
  };

  const folderKeys = new Set<string>();
  const folderOf = (dir: string): string | null => {
    if (dir === "") return null;
    const key = `obsidian-folder:${dir}`;
    if (!folderKeys.has(key)) {
      const parentKey = folderOf(dirName(dir));
      folderKeys.add(key);
      bundle.folders.push({ key, name: baseName(dir), parentKey });
    }
    return key;
  };

  const keys = importKeyMaker();
  const embedded = new Set<string>();
  const totals = { missing: 0, noteEmbeds: 0, blockRefs: 0, taskLines: 0 };
  const textAt = textsAhead(notes);
  for (const [n, file] of notes.entries()) {
    if ((n + 1) % NOTES_PER_PAUSE === 0) await pause();
    const raw = await textAt(n);
    if (raw === null) {
      addCount(bundle.skipped, "notes", "couldn’t be read from the file");
      continue;
    }
    const key = noteKey(file);
    const title = baseName(file.path).replace(/\.md$/i, "");
    const text = keepPlaceholderText(raw.replace(/\r\n?/g, "\n"));
    const { yaml, rest } = frontMatter(text);
    let lines = rest.split("\n");
    // A first heading that only repeats the title goes; the title shows it.
    const first = lines.findIndex((l) => l.trim() !== "");
    if (first >= 0 && /^# /.test(lines[first]!) && lines[first]!.slice(2).trim().toLowerCase() === title.toLowerCase()) {
      lines = lines.slice(first + 1);
      while (lines.length > 0 && lines[0]!.trim() === "") lines.shift();
    }
    const before = lines.join("\n");
    const converted = convertImportLinks(before, file.path, lookup);
    converted.files.forEach((f) => embedded.add(f));
    totals.missing += converted.missing;
    totals.noteEmbeds += converted.noteEmbeds;
    totals.blockRefs += converted.blockRefs;

    const after = converted.text.split("\n");
    const prose = proseLines(lines);
    const open: { width: number; key: string }[] = [];
    for (let i = 0; i < lines.length; i++) {
      const was = prose[i] ? taskLine(lines[i]!) : null;
      const now = was ? taskLine(after[i] ?? "") : null;
      if (!was || !now) continue;
      const parsed = parseTaskLine(linkWords(was.text));
      if (parsed.title === "") continue;
      if (!context.tasks) {
        totals.taskLines++;
        continue;
      }
      const indent = width(was.indent);
      while (open.length > 0 && open[open.length - 1]!.width >= indent) open.pop();
      const status = was.status;
      const task: ImportTask = newTask({
        key: keys.make(`obsidian:${file.path}#${cyrb53Hex(parsed.title)}`),
        title: parsed.title,
        projectKey: "vault",
        parentKey: open[open.length - 1]?.key ?? null,
        priority: parsed.priority,
        noteKey: key,
        heldIn: key,
        done: status === "x" || status === "X" || status === "-",
      });
      open.push({ width: indent, key: task.key });
      if (task.done && parsed.done) task.doneAt = instantOfWall(parsed.done, "12:00", context.tz);
      task.due = parsed.due ?? parsed.scheduled;
      if (parsed.scheduled && parsed.due && parsed.scheduled <= parsed.due) task.start = parsed.scheduled;
      if (parsed.start && (task.due === null || parsed.start <= task.due)) task.start = parsed.start;
      const notes: string[] = [];
      if (parsed.repeat) {
        const known = parseRepeatText(parsed.repeat, context.today) !== null;
        notes.push(`Repeats in Obsidian: ${parsed.repeat}${known ? "" : " (not a repeat Hollyvane knows)"}`);
        addCount(bundle.notices, "repeating tasks", "imported once, with the repeat kept in the description (tasks in notes aren’t routines)");
      }
      if (status === "-") {
        notes.push("Cancelled in Obsidian.");
        addCount(bundle.notices, "cancelled tasks", "imported as done");
      }
      task.description = cutText(joinParagraphs(notes));
      bundle.tasks.push(task);
      after[i] = `${was.indent}- ${taskPlaceholder(task.key)}`;
    }

    let body = after.join("\n");
    if (yaml !== null && yaml.some((l) => l.trim() !== "")) body = `${fenced(yaml)}\n\n${body}`;
    const aliases = importAliases(text).filter((a) => a.toLowerCase() !== title.toLowerCase());
    bundle.notes.push({ key, title, folderKey: folderOf(dirName(file.path)), body, aliases });
  }

  if (bundle.tasks.length > 0) bundle.projects.push({ key: "vault", name: "Obsidian tasks", sections: [], synthetic: true });
  for (const f of others) {
    if (embedded.has(f.path)) bundle.files.push({ path: f.path, name: baseName(f.path), size: f.size, bytes: () => f.bytes() });
    else addCount(bundle.skipped, "files not embedded in any note", "Hollyvane keeps files inside notes");
  }
  addCount(bundle.notices, "task lines", "kept in their notes as written: tasks are left out", totals.taskLines);
  addCount(bundle.notices, "links and embeds to files that aren’t in the vault", "kept as text", totals.missing);
  addCount(bundle.notices, "embedded notes (![[Note]])", "kept as links: Hollyvane doesn’t show one note inside another", totals.noteEmbeds);
  addCount(bundle.notices, "links to blocks (#^id)", "they link to the note instead", totals.blockRefs);
  bundle.tasks = orderTasksParentsFirst(bundle.tasks);
  return bundle;
}
