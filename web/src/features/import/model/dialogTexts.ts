// The import dialog's sentences, from the bundle, the plan and the run.
import type { ImportBundle, ImportCount, ImportSourceId } from "./bundle";
import type { ImportCounts } from "./engine/existing";
import type { ImportDuplicates, ImportPlan } from "./engine/plan";
import { counted } from "./engine/texts";

export const RENAMED = "notes renamed";

/** "12 tasks in 3 lists and 4 notes", or "no tasks or notes". */
export function whatWasRead(bundle: ImportBundle): string {
  const parts: string[] = [];
  if (bundle.tasks.length > 0) {
    const lists = bundle.projects.filter((p) => !p.synthetic).length;
    parts.push(counted(bundle.tasks.length, "task") + (lists > 1 ? ` in ${counted(lists, "list")}` : ""));
  }
  if (bundle.notes.length > 0) parts.push(counted(bundle.notes.length, "note"));
  return parts.length > 0 ? parts.join(" and ") : "no tasks or notes";
}

/** What the tasks switch does, on and off. */
export function tasksExplanation(source: ImportSourceId, on: boolean): string {
  if (source === "obsidian") return on ? "Task lines become tasks, shown in their notes." : "Task lines stay in their notes as written, as checklists. No project is made.";
  if (source === "notion") return on ? "Task databases become projects, their rows tasks." : "Task databases come in as tables, their rows’ pages as notes. No project is made.";
  return on ? "Lists become projects." : "Only the notes come in. No project is made.";
}

/** The line about an earlier import of the same export, or about items that came in before. */
export function earlierImportText(plan: ImportPlan, tasksOn: boolean, hasChoice: boolean, date: (ms: number) => string): string | null {
  if (plan.sameAs) {
    const start = `You imported this same export on ${date(plan.sameAs.createdAt)}`;
    if (!hasChoice || plan.sameAs.tasks === tasksOn) return `${start}. Next, you can skip what’s already here.`;
    if (tasksOn) return `${start} without its tasks: they’re text in the notes it added. Next, you can skip what’s already here; those tasks stay text.`;
    return `${start}, with its tasks. Next, you can skip what’s already here.`;
  }
  const d = plan.duplicates;
  const items = d.tasks + d.notes;
  if (items + d.asText === 0) return null;
  let text = items > 0 ? `${counted(items, "item")} came in with an earlier import.` : "";
  if (d.asText > 0) text += `${text ? " " : ""}${d.asText} ${d.asText === 1 ? "task is" : "tasks are"} there as text, in notes imported without tasks.`;
  return `${text} Next, you can skip them.`;
}

/** The detail under the skip switch. */
export function skipDetail(d: ImportDuplicates, skip: boolean): string {
  if (!skip) return "They’ll be added again, as copies.";
  return d.asText > 0
    ? `Only what’s new is added. ${d.asText} ${d.asText === 1 ? "task stays" : "tasks stay"} text in the notes imported before without tasks.`
    : "Only what’s new is added.";
}

export interface Tile {
  label: string;
  count: number;
  detail?: string;
}

/** The "What will be imported" tiles that have something in them. */
export function planTiles(c: ImportCounts, size: (bytes: number) => string): Tile[] {
  const tiles: Tile[] = [
    { label: "Projects", count: c.projects, ...(c.sections > 0 ? { detail: counted(c.sections, "column") } : {}) },
    { label: "Tasks", count: c.tasks, ...(c.done > 0 ? { detail: `${c.done} done` } : {}) },
    { label: "Subtasks", count: c.subtasks },
    { label: "Routines", count: c.routines },
    { label: "Notes", count: c.notes, ...(c.folders > 0 ? { detail: counted(c.folders, "folder") } : {}) },
    { label: "Attachments", count: c.attachments, ...(c.attachments > 0 ? { detail: size(c.attachmentBytes) } : {}) },
  ];
  return tiles.filter((t) => t.count > 0);
}

// What the readers and the run count, as said of a single item. The lists
// are worded in the plural; "1 files" would read as a slip.
const ONE: ReadonlyArray<readonly [string, string]> = [
  ["links and embeds to files that aren’t in the vault", "link or embed to a file that isn’t in the vault"],
  ["links to pages or files that aren’t in the export", "link to a page or file that isn’t in the export"],
  ["links to blocks", "link to a block"],
  ["notes that share a name", "note that shares a name"],
  ["tasks that can’t", "task that can’t"],
  ["canvases", "canvas"],
  ["Excalidraw drawings", "Excalidraw drawing"],
  ["assignees", "assignee"],
  ["attachments", "attachment"],
  ["cancelled tasks", "cancelled task"],
  ["comment attachments", "comment attachment"],
  ["databases", "database"],
  ["deleted tasks", "deleted task"],
  ["due dates", "due date"],
  ["dates", "date"],
  ["embedded notes", "embedded note"],
  ["empty rows", "empty row"],
  ["empty tasks", "empty task"],
  ["files", "file"],
  ["list folders", "list folder"],
  ["notes", "note"],
  ["pages", "page"],
  ["project comments", "project comment"],
  ["repeating tasks", "repeating task"],
  ["repeats", "repeat"],
  ["rows", "row"],
  ["sections", "section"],
  ["task databases", "task database"],
  ["task lines", "task line"],
  ["tasks", "task"],
];

/** How one item of `what` is named: the counted list's words in the singular. */
export function oneOf(what: string): string {
  for (const [many, one] of ONE) {
    if (what === many || what.startsWith(many + " ")) return one + what.slice(many.length);
  }
  return what;
}

/** "3 files not used — reason" lines. */
export function countLines(list: readonly ImportCount[]): string[] {
  return list.filter((e) => e.count > 0).map((e) => `${e.count} ${e.count === 1 ? oneOf(e.what) : e.what} — ${e.reason}`);
}

/** The run's Left out and Good to know lists: renamed notes are news, not losses. */
export function doneLists(bundle: ImportBundle, runSkipped: readonly ImportCount[]): { leftOut: string[]; goodToKnow: string[] } {
  const renamed = runSkipped.filter((e) => e.what === RENAMED);
  return {
    leftOut: countLines([...bundle.skipped, ...runSkipped.filter((e) => e.what !== RENAMED)]),
    goodToKnow: countLines([...bundle.notices, ...renamed]),
  };
}
