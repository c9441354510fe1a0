// The apps an import can come from, as the import dialog offers them.
import type { ImportSourceId } from "./bundle";

export const TAKEOUT_ADDRESS = "https://takeout.google.com";

export interface ImportSource {
  id: ImportSourceId;
  name: string;
  what: string;
  accept: string;
  help: string;
  icon: "task" | "check" | "list" | "note" | "folder";
  /** A folder may be chosen as well as a file. */
  folder: boolean;
}

export const importSources: readonly ImportSource[] = [
  {
    id: "todoist",
    name: "Todoist",
    what: "Projects, sections, tasks and subtasks",
    accept: ".zip,.csv",
    help: "Todoist → Settings → Backups → Download (a ZIP of CSV files), or a project’s ⋯ → Export as CSV.",
    icon: "task",
    folder: false,
  },
  {
    id: "ticktick",
    name: "TickTick",
    what: "Lists, tasks, checklists and notes",
    accept: ".csv,.zip",
    help: "TickTick → Settings → Account → Generate backup (a CSV file).",
    icon: "check",
    folder: false,
  },
  {
    id: "google-tasks",
    name: "Google Tasks",
    what: "Lists, tasks and subtasks",
    accept: ".json,.zip,.tgz",
    help: `${TAKEOUT_ADDRESS} → select only Tasks → export. Choose the ZIP, or Tasks.json from inside it.`,
    icon: "list",
    folder: false,
  },
  {
    id: "notion",
    name: "Notion",
    what: "Pages, databases and images",
    accept: ".zip",
    help: "Notion → Settings → Export all workspace content (or a page’s ⋯ → Export) → Markdown & CSV, with subpages.",
    icon: "note",
    folder: false,
  },
  {
    id: "obsidian",
    name: "Obsidian",
    what: "Notes, folders, links, images and tasks",
    accept: ".zip",
    help: "Choose your vault’s folder, or a ZIP of it.",
    icon: "folder",
    folder: true,
  },
];

/** Shown instead of the folder help where folders can't be chosen. */
export const VAULT_ZIP_HELP = "Make a ZIP of your vault’s folder (in your file manager: right-click it → Compress), then choose the ZIP.";

export function importSourceOf(id: ImportSourceId): ImportSource {
  return importSources.find((s) => s.id === id)!;
}
