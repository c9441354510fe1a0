// The "Go to" section: the same pages as the sidebar.
import { shortcutHint, type ShortcutId } from "../../../lib/keymap";

export interface NavigationEntry {
  readonly path: string;
  readonly label: string;
  readonly icon: string;
  readonly shortcut: ShortcutId | null;
  readonly only?: "adhd" | "owner";
}

export const NAVIGATION: readonly NavigationEntry[] = [
  { path: "/home", label: "Home", icon: "home", shortcut: "go-home" },
  { path: "/inbox", label: "Inbox", icon: "inbox", shortcut: "go-inbox" },
  { path: "/today", label: "Today", icon: "today", shortcut: "go-today" },
  { path: "/upcoming", label: "Upcoming", icon: "upcoming", shortcut: "go-upcoming" },
  { path: "/recurring", label: "Routines", icon: "repeat", shortcut: "go-recurring" },
  { path: "/calendar", label: "Calendar", icon: "calendar", shortcut: "go-calendar" },
  { path: "/notes", label: "Notes", icon: "note", shortcut: "go-notes" },
  { path: "/graph", label: "Graph", icon: "graph", shortcut: "go-graph" },
  { path: "/board/all", label: "All boards", icon: "board", shortcut: "go-boards" },
  { path: "/capture", label: "Capture", icon: "edit", shortcut: null },
  { path: "/focus", label: "Focus", icon: "target", shortcut: "go-focus", only: "adhd" },
  { path: "/metrics", label: "Metrics", icon: "chart", shortcut: "go-metrics" },
  { path: "/settings", label: "Settings", icon: "settings", shortcut: "go-settings" },
  { path: "/admin", label: "Admin", icon: "shield", shortcut: null, only: "owner" },
  { path: "/trash", label: "Trash", icon: "trash", shortcut: null },
  { path: "/progress", label: "Progress", icon: "trophy", shortcut: "go-progress", only: "adhd" },
];

export function navigationEntries(adhd: boolean, ownerOnWeb: boolean): NavigationEntry[] {
  return NAVIGATION.filter((e) => (e.only === "adhd" ? adhd : e.only === "owner" ? ownerOnWeb : true));
}

export function navigationKeys(entry: NavigationEntry): string | undefined {
  const hint = entry.shortcut ? shortcutHint(entry.shortcut) : "";
  return hint === "" ? undefined : hint;
}
