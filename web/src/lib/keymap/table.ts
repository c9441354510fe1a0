// The one table of keyboard shortcuts. The dispatcher, the shortcut sheet, the
// key hints on buttons and menus, and the command palette all read it.
import { isChordLike, isModifierChord, parseKeys, type Binding } from "./chord";

export type ShortcutScope = "global" | "list" | "board" | "ticket" | "calendar" | "notes" | "graph" | "palette";

export interface ScopeInfo {
  readonly id: ShortcutScope;
  readonly title: string;
  /** Dispatch rank: a higher rank is tried first. */
  readonly rank: number;
}

/** Scopes in the sheet's order. */
export const SCOPES: readonly ScopeInfo[] = [
  { id: "global", title: "Anywhere", rank: 0 },
  { id: "list", title: "Task lists and boards", rank: 1 },
  { id: "board", title: "Boards", rank: 2 },
  { id: "ticket", title: "Open task", rank: 3 },
  { id: "calendar", title: "Calendar", rank: 2 },
  { id: "notes", title: "Notes", rank: 2 },
  { id: "graph", title: "Graph", rank: 2 },
  { id: "palette", title: "Command palette", rank: 2 },
];

interface Row {
  readonly id: string;
  readonly keys: readonly string[];
  readonly description: string;
  readonly scope: ShortcutScope;
  readonly display?: readonly string[];
  readonly inInputs?: boolean;
  readonly overDialogs?: boolean;
  readonly local?: boolean;
}

const g = "global" as const;
const L = true;

const ROWS = [
  { id: "palette", keys: ["Mod+K"], description: "Search and run a command", scope: g, overDialogs: true },
  { id: "new-task", keys: ["c"], description: "New task", scope: g },
  { id: "new-note", keys: ["Mod+Alt+N"], description: "New note", scope: g, inInputs: false },
  { id: "search", keys: ["/"], description: "Search this page", scope: g },
  { id: "sheet", keys: ["?"], description: "Keyboard shortcuts", scope: g },
  { id: "undo", keys: ["Mod+Z"], description: "Undo", scope: g, inInputs: false },
  { id: "escape", keys: ["Escape"], description: "Close a dialog or menu; leave a field", scope: g, inInputs: true },
  { id: "go-home", keys: ["g h"], description: "Go to Home", scope: g },
  { id: "go-inbox", keys: ["g i"], description: "Go to Inbox", scope: g },
  { id: "go-today", keys: ["g t"], description: "Go to Today", scope: g },
  { id: "go-upcoming", keys: ["g u"], description: "Go to Upcoming", scope: g },
  { id: "go-recurring", keys: ["g r"], description: "Go to Routines", scope: g },
  { id: "go-calendar", keys: ["g c"], description: "Go to Calendar", scope: g },
  { id: "go-notes", keys: ["g n"], description: "Go to Notes", scope: g },
  { id: "go-graph", keys: ["g g"], description: "Go to Graph", scope: g },
  { id: "go-boards", keys: ["g b"], description: "Go to Boards", scope: g },
  { id: "go-settings", keys: ["g s"], description: "Go to Settings", scope: g },
  { id: "go-progress", keys: ["g p"], description: "Go to Progress (ADHD mode)", scope: g },
  { id: "go-focus", keys: ["g f"], description: "Go to Focus (ADHD mode)", scope: g },
  { id: "what-next", keys: ["w"], description: "What next? (ADHD mode)", scope: g },
  { id: "focus.toggle", keys: ["Space"], description: "Focus page: start or pause the timer", scope: g, local: L },
  { id: "focus.leave", keys: ["Escape"], description: "Focus page: leave", scope: g, local: L },
  { id: "go-metrics", keys: ["g m"], description: "Go to Metrics", scope: g },
  { id: "project.move-up", keys: ["Alt+ArrowUp"], description: "Sidebar: move the focused project up", scope: g, local: L },
  { id: "project.move-down", keys: ["Alt+ArrowDown"], description: "Sidebar: move the focused project down", scope: g, local: L },

  { id: "list.down", keys: ["j", "ArrowDown"], description: "Next task", scope: "list" },
  { id: "list.up", keys: ["k", "ArrowUp"], description: "Previous task", scope: "list" },
  { id: "list.open", keys: ["Enter"], description: "Open the task", scope: "list" },
  { id: "list.toggle", keys: ["x", "Space"], description: "Complete or reopen", scope: "list" },
  { id: "list.edit", keys: ["e"], description: "Rename", scope: "list" },
  { id: "list.priority", keys: ["1", "2", "3", "4"], display: ["1 – 4"], description: "Set priority (4 = none)", scope: "list" },
  { id: "list.today", keys: ["t"], description: "Due today", scope: "list" },
  { id: "list.schedule", keys: ["d"], description: "Pick a date…", scope: "list" },
  { id: "list.size", keys: ["s"], description: "Cycle the size (– S M L XL)", scope: "list" },
  { id: "list.move", keys: ["m"], description: "Move to a project…", scope: "list" },
  { id: "list.delete", keys: ["Delete", "Backspace"], description: "Delete (with undo)", scope: "list" },
  { id: "list.pick-down", keys: ["Shift+J", "Shift+ArrowDown"], description: "Pick this and the next task (to edit them together)", scope: "list" },
  { id: "list.pick-up", keys: ["Shift+K", "Shift+ArrowUp"], description: "Pick this and the previous task", scope: "list" },
  { id: "list.pick-click", keys: [], display: ["Shift / Ctrl + click"], description: "Pick a range, or one more", scope: "list", local: L },

  { id: "board.left", keys: ["ArrowLeft", "h"], description: "Card in the column to the left", scope: "board" },
  { id: "board.right", keys: ["ArrowRight", "l"], description: "Card in the column to the right", scope: "board" },
  { id: "board.move-left", keys: ["["], description: "Move the card one column left", scope: "board", local: L },
  { id: "board.move-right", keys: ["]"], description: "Move the card one column right", scope: "board", local: L },
  { id: "board.open", keys: ["Enter"], description: "Open the card", scope: "board", local: L },

  { id: "ticket.complete", keys: ["Mod+Enter"], description: "Complete or reopen", scope: "ticket" },
  { id: "ticket.page", keys: ["Mod+Shift+F"], description: "Open as a full page", scope: "ticket" },
  { id: "ticket.next", keys: ["j", "Alt+ArrowDown"], description: "Next task in the list", scope: "ticket", local: L },
  { id: "ticket.prev", keys: ["k", "Alt+ArrowUp"], description: "Previous task in the list", scope: "ticket", local: L },
  { id: "ticket.schedule", keys: ["d"], description: "Pick a date…", scope: "ticket", local: L },
  { id: "ticket.close", keys: ["Escape"], description: "Close", scope: "ticket", local: L },

  { id: "calendar.prev", keys: ["ArrowLeft"], description: "Previous day or week", scope: "calendar" },
  { id: "calendar.next", keys: ["ArrowRight"], description: "Next day or week", scope: "calendar" },
  { id: "calendar.today", keys: ["t"], description: "Today", scope: "calendar" },
  { id: "calendar.week", keys: ["w"], description: "Week view", scope: "calendar" },
  { id: "calendar.day", keys: ["d"], description: "Day view", scope: "calendar" },
  { id: "calendar.cancel", keys: ["Escape"], description: "Drop the new event", scope: "calendar" },

  { id: "notes.move-up", keys: ["Alt+ArrowUp"], description: "Notes list: move the focused note or folder up", scope: "notes", local: L },
  { id: "notes.move-down", keys: ["Alt+ArrowDown"], description: "Notes list: move the focused note or folder down", scope: "notes", local: L },
  { id: "notes.link", keys: [], display: ["[["], description: "Link to a note", scope: "notes", local: L },
  { id: "notes.task", keys: [], display: ["/task"], description: "Turn the line into a task (then Enter)", scope: "notes", local: L },
  { id: "notes.follow", keys: ["Mod+Enter"], description: "Follow the link under the cursor", scope: "notes", local: L },
  { id: "notes.find", keys: ["Mod+F"], description: "Find in the note", scope: "notes", local: L },
  { id: "notes.undo", keys: ["Mod+Z"], description: "Undo typing", scope: "notes", local: L },
  { id: "notes.follow-right", keys: ["Mod+Shift+Enter"], description: "Open the link under the cursor to the right", scope: "notes", local: L },
  { id: "notes.click-right", keys: [], display: ["Ctrl/⌘ + click"], description: "Open a link in a new pane (with Shift: below)", scope: "notes", local: L },
  { id: "pane.split-right", keys: ["Mod+\\"], description: "Split right: this note again in a new pane", scope: "notes" },
  { id: "pane.split-down", keys: ["Mod+|"], display: ["Mod+Shift+\\"], description: "Split down", scope: "notes" },
  { id: "pane.close", keys: ["Mod+Alt+X"], description: "Close the pane", scope: "notes" },
  { id: "pane.focus", keys: ["Mod+Alt+1", "Mod+Alt+2", "Mod+Alt+3", "Mod+Alt+4"], description: "Go to pane 1–4 (reading order)", scope: "notes" },
  { id: "pane.grow", keys: ["Mod+Alt+="], description: "Make the pane bigger", scope: "notes" },
  { id: "pane.shrink", keys: ["Mod+Alt+-"], description: "Make the pane smaller", scope: "notes" },
  { id: "pane.equalize", keys: ["Mod+Alt+0"], description: "Equal pane sizes", scope: "notes" },
  { id: "pane.reading", keys: ["Mod+E"], description: "Reading view on or off", scope: "notes" },

  { id: "graph.move", keys: ["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown"], description: "Move to the nearest node that way (trees: parent, child, next at that level)", scope: "graph" },
  { id: "graph.open", keys: ["Enter"], description: "Open the focused note", scope: "graph" },
  { id: "graph.toggle", keys: ["Space"], description: "Collapse or expand the focused node", scope: "graph" },
  { id: "graph.menu", keys: ["m", "ContextMenu"], description: "Node menu", scope: "graph" },
  { id: "graph.root", keys: ["r"], description: "Make the focused node the root", scope: "graph" },
  { id: "graph.local", keys: ["l"], description: "Local graph around the focused node", scope: "graph" },
  { id: "graph.direction", keys: ["d"], description: "Switch between links from and backlinks to", scope: "graph" },
  { id: "graph.depth-down", keys: ["["], description: "Less depth", scope: "graph" },
  { id: "graph.depth-up", keys: ["]"], description: "More depth", scope: "graph" },
  { id: "graph.zoom-in", keys: ["+", "="], description: "Zoom in", scope: "graph" },
  { id: "graph.zoom-out", keys: ["-"], description: "Zoom out", scope: "graph" },
  { id: "graph.fit", keys: ["0"], description: "Fit to the screen", scope: "graph" },
  { id: "graph.view", keys: ["1", "2", "3", "4", "5", "6", "7"], display: ["1 – 7"], description: "Switch view", scope: "graph" },
  { id: "graph.home", keys: ["Home"], description: "Focus the root", scope: "graph" },

  { id: "palette.move", keys: ["ArrowDown", "ArrowUp"], description: "Move through the results", scope: "palette", local: L },
  { id: "palette.run", keys: ["Enter"], description: "Open or run", scope: "palette", local: L },
  { id: "palette.open-right", keys: ["Mod+Enter"], description: "Open the note in a new pane to the right (with Shift: below)", scope: "palette", local: L },
  { id: "palette.back", keys: ["Backspace"], description: "Back (in an empty step)", scope: "palette", local: L },
  { id: "palette.commands", keys: [], display: [">"], description: "Commands only", scope: "palette", local: L },
] as const satisfies readonly Row[];

export type ShortcutId = (typeof ROWS)[number]["id"];

export interface Shortcut {
  readonly id: ShortcutId;
  readonly keys: readonly string[];
  readonly description: string;
  readonly scope: ShortcutScope;
  readonly display?: readonly string[];
  /** Fires while a text field has focus. */
  readonly inInputs: boolean;
  /** Fires while a modal dialog is open. */
  readonly overDialogs: boolean;
  /** Documented in the sheet only; the component handles it itself. */
  readonly local: boolean;
  /** The parsed keys, in the order of `keys`. */
  readonly bindings: readonly Binding[];
}

function build(row: Row): Shortcut {
  const bindings = row.keys.map((text) => {
    const binding = parseKeys(text);
    if (!binding) throw new Error(`Hollyvane: shortcut ${row.id} has an unreadable key text “${text}”`);
    return binding;
  });
  const defaultInInputs = bindings.length > 0 && bindings.every(isModifierChord);
  return {
    id: row.id as ShortcutId,
    keys: row.keys,
    description: row.description,
    scope: row.scope,
    ...(row.display ? { display: row.display } : {}),
    inInputs: row.inInputs ?? defaultInInputs,
    overDialogs: row.overDialogs ?? false,
    local: row.local ?? false,
    bindings,
  };
}

/** Every shortcut, in the table's order. */
export const SHORTCUTS: readonly Shortcut[] = (ROWS as readonly Row[]).map(build);

const BY_ID = new Map<string, Shortcut>(SHORTCUTS.map((s) => [s.id, s]));

export function shortcut(id: ShortcutId): Shortcut {
  return BY_ID.get(id)!;
}

export function scopeInfo(scope: ShortcutScope): ScopeInfo {
  return SCOPES.find((s) => s.id === scope)!;
}

/** Shown in the sheet only while ADHD mode is on. */
export const ADHD_ONLY: ReadonlySet<ShortcutId> = new Set<ShortcutId>([
  "go-progress",
  "go-focus",
  "what-next",
  "focus.toggle",
  "focus.leave",
]);

/** The text beside a menu item or button: a chord-like display text, else the first key, else nothing. */
export function shortcutHint(id: ShortcutId): string {
  const s = shortcut(id);
  const first = s.display?.[0];
  if (first !== undefined && isChordLike(first)) return first;
  return s.keys[0] ?? "";
}
