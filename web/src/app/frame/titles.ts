// Route titles, page names and document titles, and the route facts the phone
// layout needs: which routes are detail routes, their back target, and the
// current tab of the tab bar.
import { decodeSegment } from "../../lib/decodeSegment";
import { ownLookup } from "../../lib/ownLookup";

/** Names of records that titles show; null when the record is unknown. */
export interface TitleLookup {
  projectName(id: string): string | null;
  noteTitle(id: string): string | null;
  taskTitle(id: string): string | null;
}

export const APP_NAME = "Hollyvane";

const FIXED: Readonly<Record<string, string>> = {
  home: "Home",
  inbox: "Inbox",
  today: "Today",
  upcoming: "Upcoming",
  recurring: "Routines",
  calendar: "Calendar",
  notes: "Notes",
  graph: "Graph",
  capture: "Capture",
  trash: "Trash",
  progress: "Progress",
  settings: "Settings",
  focus: "Focus",
  metrics: "Metrics",
  admin: "Admin",
  task: "Task",
};

/** The path's segments, decoded, without empty ones; null for one that cannot be decoded, which names nothing. */
export function segments(pathname: string): (string | null)[] {
  return pathname
    .split("/")
    .filter((s) => s !== "")
    .map(decodeSegment);
}

function nonBlank(text: string | null): string | null {
  const trimmed = text?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

/** The title of a route: the phone top bar's fallback, the back button's label. */
export function routeTitle(pathname: string, lookup: TitleLookup): string {
  const [first, second] = segments(pathname);
  const fixed = ownLookup(FIXED, first ?? "");
  if (fixed !== undefined) return fixed;
  if (first === "board") {
    if (second === "all") return "All boards";
    if (second === "inbox") return "Inbox";
    return (typeof second === "string" && lookup.projectName(second)) || "Board";
  }
  if (first === "project") return (typeof second === "string" && lookup.projectName(second)) || "Project";
  return APP_NAME;
}

/** The page's name: the route title, or the open note's or task's own title. */
export function pageName(pathname: string, lookup: TitleLookup): string {
  const [first, second] = segments(pathname);
  const known = typeof second === "string";
  if (first === "notes" && second !== undefined) return (known && nonBlank(lookup.noteTitle(second))) || "Notes";
  if (first === "task" && second !== undefined) return (known && nonBlank(lookup.taskTitle(second))) || "Task";
  if (first === "board" && second === "inbox") return "Inbox board";
  if (first === "board" && second !== undefined && second !== "all") return `${(known && lookup.projectName(second)) || "Board"} board`;
  return routeTitle(pathname, lookup);
}

export function documentTitle(page: string): string {
  return page === APP_NAME ? APP_NAME : `${page} · ${APP_NAME}`;
}

/** Note and task pages and Focus: on phones they trade the tab bar for a menu button. */
export function isDetailRoute(pathname: string): boolean {
  const [first, second, third] = segments(pathname);
  if (third !== undefined) return false;
  if (first === "focus") return second === undefined;
  return (first === "notes" || first === "task") && second !== undefined;
}

/** Where the phone top bar's back button leads, or null. */
export function backTarget(pathname: string): string | null {
  const [first, second, third] = segments(pathname);
  return first === "notes" && second !== undefined && third === undefined ? "/notes" : null;
}

export type Tab = "home" | "today" | "capture" | "calendar" | "more";

/** The tab bar's current tab: four paths have their own, everything else is under More. */
export function currentTab(pathname: string): Tab {
  switch (pathname.replace(/\/+$/, "")) {
    case "/home":
      return "home";
    case "/today":
      return "today";
    case "/capture":
      return "capture";
    case "/calendar":
      return "calendar";
    default:
      return "more";
  }
}

/** The badge text of a count: nothing for 0, "99+" above 99. */
export function badgeText(count: number): string {
  if (count <= 0) return "";
  return count > 99 ? "99+" : String(count);
}
