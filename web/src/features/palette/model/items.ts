// The palette's items for the main page, rebuilt from live data on every
// render. What the palette can do outside the records (navigate, open a
// dialog, change the theme) comes in through `PaletteEnv`.
import type { RecordEngine } from "../../../core/data/engine";
import { dueLabel } from "../../../lib/dates/labels";
import { decodeSegment } from "../../../lib/decodeSegment";
import { shortcutHint } from "../../../lib/keymap";
import type { ColourVision } from "../../../lib/theme/colour";
import { PALETTES, paletteModes, paletteOf, type PaletteKey } from "../../../lib/theme/palettes";
import { NoteRanking, notesData, PALETTE_LIMIT, workspacePaneOpener, type NoteView } from "../../notes";
import { pageCommandItems } from "./pageCommands";
import { SETTINGS_ROWS, SETTINGS_SECTIONS, excludedRows, sectionKeywords, settingsLink } from "../../settings";
import { engineToday, isArchived, liveProjects, liveTasks, resolveTask, titleOf, type Project, type Task } from "../../tasks";
import { workLogRepeat } from "../../worklog";
import { navigationEntries, navigationKeys } from "./navigation";
import { LIMITS_QUERY, type PaletteItem } from "./ranking";
import { prepareQuery, scoreLowered, scoreTyposPrepared, typoWordsOf } from "./scoring";

export type PaletteStep = "move" | "priority" | "size" | "colour" | "new-project";

export interface AppearanceState {
  /** The mode showing now. */
  readonly dark: boolean;
  readonly palette: PaletteKey;
  readonly reduceGlare: boolean;
  /** The colour-vision setting, for the project colours' similarity notes. */
  readonly cvd?: ColourVision;
  set(values: { theme?: "light" | "dark"; palette?: PaletteKey; reduceGlare?: boolean }): void;
}

export interface PaletteEnv {
  readonly engine: RecordEngine;
  readonly pathname: string;
  readonly adhd: boolean;
  readonly ownerOnWeb: boolean;
  readonly desktop: boolean;
  readonly deviceKind: string | null;
  readonly subjectTaskId: string | null;
  /** The task open in the task sheet, if any. */
  readonly sheetTaskId: string | null;
  readonly appearance: AppearanceState | null;
  bodyOf(id: string): string | undefined;
  /** Fetches note bodies that aren't on the device yet. */
  prefetchBodies?: (ids: readonly string[]) => Promise<void>;
  navigate(path: string): void;
  openTask(id: string): void;
  newTask(text: string): void;
  newNote?: () => void;
  newNoteFromTemplate?: () => void;
  openSheet(): void;
  sendFeedback?: () => void;
  syncNow?: () => void;
  completeTask(id: string, done: boolean): void;
  dueToday(id: string): void;
  deleteTask(id: string): void;
  archiveProject(project: Project, archived: boolean): void;
  /** Enters a step; the palette keeps open. */
  enterStep(step: PaletteStep): void;
}

const GO_KEYWORDS = "go to open page view";
const DONE_BOOST = -200;

function taskSection(env: PaletteEnv, task: Task): PaletteItem[] {
  const id = task.id;
  const inSheet = env.sheetTaskId === id;
  const items: PaletteItem[] = [];
  if (!inSheet) items.push({ key: "sel:open", section: "Task", label: "Open task", icon: "expand", keys: "Enter", run: () => env.openTask(id) });
  items.push({
    key: task.done ? "sel:reopen" : "sel:complete",
    section: "Task",
    label: task.done ? "Reopen task" : "Complete task",
    icon: "check",
    keywords: "done finish tick check",
    // In the open sheet the sheet's own key completes it.
    keys: inSheet ? shortcutHint("ticket.complete") : "x",
    run: () => env.completeTask(id, !task.done),
  });
  items.push({ key: "sel:move", section: "Task", label: "Move task to…", icon: "arrow-right", keywords: "project inbox", keys: "m", stay: true, run: () => env.enterStep("move") });
  items.push({ key: "sel:priority", section: "Task", label: "Set priority…", icon: "flag", keywords: "p1 p2 p3 p4 urgent", stay: true, run: () => env.enterStep("priority") });
  items.push({ key: "sel:size", section: "Task", label: "Set size…", icon: "size", keywords: "effort points estimate s m l xl t-shirt", keys: "s", stay: true, run: () => env.enterStep("size") });
  items.push({ key: "sel:today", section: "Task", label: "Due today", icon: "today", keywords: "date schedule", keys: "t", run: () => env.dueToday(id) });
  items.push({ key: "sel:delete", section: "Task", label: "Delete task", icon: "trash", tone: "danger", keywords: "remove trash", keys: "Delete", run: () => env.deleteTask(id) });
  return items;
}

/** The project of the current `/project/:id` or `/board/:id` page. */
export function routeProject(pathname: string, projects: readonly Project[]): Project | null {
  const m = /^\/(?:project|board)\/([^/]+)/.exec(pathname);
  if (!m) return null;
  const id = decodeSegment(m[1]!);
  return id === null ? null : (projects.find((p) => p.id === id) ?? null);
}

function actionItems(env: PaletteEnv, query: string, projects: readonly Project[], noteTitle: (id: string) => string | undefined): PaletteItem[] {
  const items: PaletteItem[] = [
    { key: "action:new-task", section: "Actions", label: "New task", icon: "plus", keywords: "add create todo", keys: shortcutHint("new-task"), run: () => env.newTask(query) },
  ];
  if (env.newNote) {
    const newNote = env.newNote;
    items.push({ key: "action:new-note", section: "Actions", label: "New note", icon: "note", keywords: "add create page", keys: shortcutHint("new-note"), run: () => newNote() });
  }
  if (env.newNoteFromTemplate) {
    const fromTemplate = env.newNoteFromTemplate;
    items.push({ key: "action:new-note-template", section: "Actions", label: "New note from template…", icon: "copy", keywords: "add create page template meeting journal retro planning review brief", run: () => fromTemplate() });
  }
  items.push({ key: "action:new-project", section: "Actions", label: "New project", icon: "folder-plus", keywords: "add create list board", stay: true, run: () => env.enterStep("new-project") });
  const project = routeProject(env.pathname, projects);
  if (project) {
    items.push({ key: `action:colour:${project.id}`, section: "Actions", label: "Set project colour…", icon: "color", keywords: "color colour change swatch", detail: project.name, stay: true, run: () => env.enterStep("colour") });
    items.push(
      isArchived(project)
        ? { key: `action:unarchive:${project.id}`, section: "Actions", label: "Unarchive project", icon: "undo", keywords: "restore show bring back", detail: project.name, run: () => env.archiveProject(project, false) }
        : { key: `action:archive:${project.id}`, section: "Actions", label: "Archive project", icon: "archive", keywords: "hide shelve put away", detail: project.name, run: () => env.archiveProject(project, true) },
    );
    const repeat = workLogRepeat(env.engine, project.id);
    if (repeat) {
      const bodies = { prefetch: env.prefetchBodies ?? (() => Promise.resolve()), text: (id: string) => env.bodyOf(id) };
      items.push({ key: `action:worklog-repeat:${project.id}`, section: "Actions", label: repeat.label, icon: "arrow-down", keywords: "export copy work log timesheet again", detail: repeat.detail, run: () => void repeat.run(bodies) });
    }
  }
  const note = /^\/notes\/([^/?#]+)/.exec(env.pathname);
  const id = note ? decodeSegment(note[1]!) : null;
  if (id !== null) {
    const title = noteTitle(id);
    if (title !== undefined) {
      const q = encodeURIComponent(id);
      items.push(
        { key: "action:note-graph", section: "Actions", label: "Show this note in graph", icon: "graph", detail: title, keywords: "graph local links connections network map neighbours", run: () => env.navigate(`/graph?root=${q}&scope=local`) },
        { key: "action:note-backlinks", section: "Actions", label: "Show backlinks as a tree", icon: "graph", detail: title, keywords: "graph tree backlinks linked from incoming references mentions", run: () => env.navigate(`/graph?root=${q}&view=tree-up&dir=in`) },
      );
    }
  }
  const look = env.appearance;
  if (look) {
    const current = paletteOf(look.palette);
    items.push({
      key: "action:toggle-mode",
      section: "Actions",
      label: "Toggle light and dark",
      icon: "theme",
      keywords: "theme dark light mode appearance night day",
      detail: look.dark ? "Switch to light" : "Switch to dark",
      run: () => {
        if (look.dark && paletteModes(current).length === 1) look.set({ theme: "light", palette: "calm" });
        else look.set({ theme: look.dark ? "light" : "dark" });
      },
    });
    for (const p of PALETTES) {
      items.push({
        key: `action:palette:${p.key}`,
        section: "Actions",
        label: `Theme: ${p.name}`,
        icon: "theme",
        keywords: `theme palette colours appearance eyes ${p.blurb}`,
        ...(p.key === current.key ? { hint: "Current" } : {}),
        run: () => look.set({ palette: p.key }),
      });
    }
    items.push({
      key: "action:reduce-glare",
      section: "Actions",
      label: look.reduceGlare ? "Turn off reduce glare" : "Reduce glare",
      icon: "theme",
      keywords: "glare eyes comfort soft contrast bright saturation theme",
      run: () => look.set({ reduceGlare: !look.reduceGlare }),
    });
  }
  items.push({ key: "action:shortcuts", section: "Actions", label: "Keyboard shortcuts", icon: "keyboard", keywords: "keys help cheat sheet hotkeys", keys: shortcutHint("sheet"), run: () => env.openSheet() });
  if (env.sendFeedback) {
    const send = env.sendFeedback;
    items.push({ key: "action:feedback", section: "Actions", label: "Send feedback…", icon: "message", keywords: "bug report idea suggestion problem contact help screenshot", run: () => send() });
  }
  if (env.syncNow) {
    const sync = env.syncNow;
    items.push({ key: "action:sync", section: "Actions", label: "Sync now", icon: "sync", keywords: "refresh upload server", run: () => sync() });
  }
  return items;
}

// Pages and settings change only with these few inputs: keeping their items
// lets the ranking reuse their lower-cased texts from keystroke to keystroke.
const fixedItems = new WeakMap<PaletteEnv["navigate"], Map<string, PaletteItem[]>>();

function keptItems(env: PaletteEnv, key: string, build: () => PaletteItem[]): PaletteItem[] {
  let byKey = fixedItems.get(env.navigate);
  if (!byKey) fixedItems.set(env.navigate, (byKey = new Map()));
  let items = byKey.get(key);
  if (!items) byKey.set(key, (items = build()));
  return items;
}

function goToItems(env: PaletteEnv): PaletteItem[] {
  return keptItems(env, `go:${env.adhd}:${env.ownerOnWeb}`, () =>
    navigationEntries(env.adhd, env.ownerOnWeb).map((entry) => {
      const keys = navigationKeys(entry);
      return { key: `page:${entry.path}`, section: "Go to", label: entry.label, icon: entry.icon, keywords: GO_KEYWORDS, ...(keys ? { keys } : {}), run: () => env.navigate(entry.path) };
    }),
  );
}

function settingsItems(env: PaletteEnv): PaletteItem[] {
  return keptItems(env, `settings:${env.desktop}:${env.deviceKind}`, () => {
    const excluded = excludedRows(env.desktop, env.deviceKind);
    const items: PaletteItem[] = SETTINGS_SECTIONS.map((s) => ({
      key: `settings:${s.id}`,
      section: "Settings",
      label: `Settings: ${s.title}`,
      icon: s.icon,
      keywords: sectionKeywords(s.id),
      run: () => env.navigate(settingsLink(s.id)),
    }));
    for (const row of SETTINGS_ROWS) {
      if (excluded.has(row.id)) continue;
      const section = SETTINGS_SECTIONS.find((s) => s.id === row.page)!;
      items.push({ key: `settings-row:${row.id}`, section: "Settings", label: `Settings: ${row.label}`, icon: section.icon, keywords: row.keywords, hint: section.title, run: () => env.navigate(settingsLink(row.id)) });
    }
    return items;
  });
}

const NOTE_RANK_SCORES = [1000, 900, 700, 600, 400];

interface NoteHaystack {
  readonly titles: Map<string, string>;
  readonly labels: string[];
  readonly lowers: string[];
  /** Split for the typo score on first use. */
  readonly words: (string[] | undefined)[];
}

// Labels, lower-cased and split once per notes snapshot instead of per keystroke.
const noteHaystacks = new WeakMap<readonly NoteView[], NoteHaystack>();

function noteHaystack(notes: readonly NoteView[], titles: Map<string, string>): NoteHaystack {
  const hit = noteHaystacks.get(notes);
  if (hit && hit.titles === titles) return hit;
  const labels = notes.map((note) => titles.get(note.id) ?? note.title);
  const made: NoteHaystack = { titles, labels, lowers: labels.map((l) => l.toLowerCase()), words: [] };
  noteHaystacks.set(notes, made);
  return made;
}

// The newest notes without a query: one sort per notes snapshot.
const newestNotes = new WeakMap<readonly NoteView[], ReturnType<typeof NoteRanking>>();

function rankNotes(env: PaletteEnv, query: string, notes: readonly NoteView[]): ReturnType<typeof NoteRanking> {
  if (query !== "") return NoteRanking(notes, query, (id) => env.bodyOf(id), PALETTE_LIMIT);
  let ranked = newestNotes.get(notes);
  if (!ranked) newestNotes.set(notes, (ranked = NoteRanking(notes, "", () => undefined, PALETTE_LIMIT)));
  return ranked;
}

function noteItems(env: PaletteEnv, query: string, notes: readonly NoteView[], titles: Map<string, string>): PaletteItem[] {
  const ranked = rankNotes(env, query, notes);
  const open = (id: string) => () => env.navigate(`/notes/${encodeURIComponent(id)}`);
  // While the notes workspace is shown, Ctrl or Cmd with Enter opens the note in a new pane.
  const opener = workspacePaneOpener.get();
  const inPane = (id: string) => (opener ? { openIn: (where: "right" | "below") => opener(id, where) } : {});
  const items: PaletteItem[] = ranked.map(({ note, rank, detail }) => ({
    key: `note:${note.id}`,
    section: "Notes",
    label: titles.get(note.id) ?? note.title,
    icon: "note",
    score: query === "" ? 0 : (NOTE_RANK_SCORES[rank] ?? 400),
    ...(detail !== null ? { detail } : {}),
    ...inPane(note.id),
    run: open(note.id),
  }));
  if (query !== "") {
    const seen = new Set(ranked.map((r) => r.note.id));
    const q = prepareQuery(query);
    const hay = noteHaystack(notes, titles);
    notes.forEach((note, at) => {
      if (seen.has(note.id)) return;
      const label = hay.labels[at]!;
      let score = scoreLowered(q, hay.lowers[at]!);
      if (score === null) {
        const words = hay.words[at] ?? (hay.words[at] = typoWordsOf(label));
        score = scoreTyposPrepared(q, words, label.length);
      }
      if (score === null) return;
      items.push({ key: `note:${note.id}`, section: "Notes", label, icon: "note", score, ...inPane(note.id), run: open(note.id) });
    });
  }
  return items;
}

// Titles lower-cased once per tasks snapshot instead of per keystroke.
const taskHaystacks = new WeakMap<readonly Task[], { labels: string[]; lowers: string[] }>();

function taskHaystack(tasks: readonly Task[]): { labels: string[]; lowers: string[] } {
  let hit = taskHaystacks.get(tasks);
  if (!hit) {
    const labels = tasks.map(titleOf);
    hit = { labels, lowers: labels.map((l) => l.toLowerCase()) };
    taskHaystacks.set(tasks, hit);
  }
  return hit;
}

/**
 * Only the best few tasks can be shown (the section's limit), so only they
 * become items: ranking keeps the same ones, by score and then input order.
 */
function taskItems(env: PaletteEnv, query: string, tasks: readonly Task[], projects: ReadonlyMap<string, Project>, today: string): PaletteItem[] {
  if (query === "") return [];
  const limit = LIMITS_QUERY.Tasks ?? Infinity;
  const q = prepareQuery(query);
  const { labels, lowers } = taskHaystack(tasks);
  const best: { task: Task; label: string; score: number; total: number; at: number }[] = [];
  for (let at = 0; at < tasks.length; at++) {
    const score = scoreLowered(q, lowers[at]!);
    if (score === null) continue;
    const task = tasks[at]!;
    const total = score + (task.done ? DONE_BOOST : 0);
    if (best.length >= limit && total <= best[best.length - 1]!.total) continue;
    // Insert in place: the list stays sorted by total, then input order.
    let i = best.length;
    while (i > 0 && best[i - 1]!.total < total) i--;
    best.splice(i, 0, { task, label: labels[at]!, score, total, at });
    if (best.length > limit) best.pop();
  }
  return best.map(({ task, label, score }) => {
    const project = task.projectId !== null ? projects.get(task.projectId) : undefined;
    const hint = project ? (isArchived(project) ? `${project.name} · Archived` : project.name) : "Inbox";
    const detail = [task.done ? "Done" : null, task.due !== null ? dueLabel(task.due, today) : null].filter((s): s is string => s !== null).join(" · ");
    return {
      key: `task:${task.id}`,
      section: "Tasks",
      label,
      icon: task.done ? "check" : "task",
      score,
      hint,
      ...(detail !== "" ? { detail } : {}),
      ...(task.done ? { boost: DONE_BOOST } : {}),
      run: () => env.openTask(task.id),
    };
  });
}

function projectItems(env: PaletteEnv, projects: readonly Project[]): PaletteItem[] {
  const items: PaletteItem[] = [{ key: "project:inbox-board", section: "Projects", label: "Inbox board", icon: "board", run: () => env.navigate("/board/inbox") }];
  for (const p of projects) {
    const archived = isArchived(p);
    const id = encodeURIComponent(p.id);
    items.push({
      key: `project:${p.id}`,
      section: "Projects",
      label: p.name,
      keywords: archived ? "project list archived" : "project list",
      dot: p.colour.light,
      hint: archived ? "Archived · List" : "List",
      ...(archived ? { boost: -100 } : {}),
      run: () => env.navigate(`/project/${id}`),
    });
    items.push({
      key: `board:${p.id}`,
      section: "Projects",
      label: `${p.name} board`,
      icon: "board",
      keywords: archived ? "kanban archived" : "kanban",
      hint: archived ? "Archived · Board" : "Board",
      ...(archived ? { boost: -100 } : {}),
      run: () => env.navigate(`/board/${id}`),
    });
  }
  return items;
}

export interface MainItems {
  readonly items: PaletteItem[];
  /** The heading of the "Task" section: “<title>”. */
  readonly taskHeading: string | null;
  /** Whether the query names an existing note by title or alias. */
  readonly namesNote: (query: string) => boolean;
}

/** Every main-page item for the query (the notes, tasks and projects only outside command mode). */
export function mainItems(env: PaletteEnv, query: string, command: boolean): MainItems {
  const { engine } = env;
  const projects = liveProjects(engine);
  // The notes snapshot is shared and cached per engine change.
  const { notes, titles, resolve } = notesData(engine);
  const subject = env.subjectTaskId !== null ? resolveTask(engine, env.subjectTaskId) : undefined;
  const items: PaletteItem[] = [];
  if (subject) items.push(...taskSection(env, subject));
  items.push(...actionItems(env, command ? "" : query, projects, (id) => titles.get(id)));
  items.push(...pageCommandItems());
  items.push(...goToItems(env));
  items.push(...settingsItems(env));
  if (!command) {
    items.push(...noteItems(env, query, notes, titles));
    items.push(...taskItems(env, query, liveTasks(engine), new Map(projects.map((p) => [p.id, p])), engineToday(engine)));
    items.push(...projectItems(env, projects));
  }
  return {
    items,
    taskHeading: subject ? `“${subject.title.trim() === "" ? "Untitled" : subject.title}”` : null,
    namesNote: (q) => resolve(q) !== undefined,
  };
}
