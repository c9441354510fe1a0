// The page a start opens, loaded while boot opens the local data rather than
// after the frame first renders: `/` (the desktop's `/index.html`) stands
// for the start page of the settings.
import { loadAdminPage } from "../../features/admin";
import { loadBoardPage } from "../../features/boards";
import { loadCalendarPage } from "../../features/calendar";
import { loadCapturePage } from "../../features/capture";
import { loadFocusPage } from "../../features/focus";
import { loadGraphPage } from "../../features/graph";
import { loadHomePage } from "../../features/home";
import { loadMetricsPage } from "../../features/metrics";
import { loadNotesPage } from "../../features/notes";
import { loadProgressPage } from "../../features/progress";
import { loadRoutinesPage, loadTaskPage } from "../../features/tasks";
import type { StartPage } from "../theme/general";
import { preloadPage } from "./lazyPage";
import { START_PATHS, startPagePath } from "./startPage";

/** The first path segment of each page that loads on first use. */
const LOADERS: Readonly<Record<string, () => Promise<unknown>>> = {
  home: loadHomePage,
  recurring: loadRoutinesPage,
  task: loadTaskPage,
  calendar: loadCalendarPage,
  board: loadBoardPage,
  notes: loadNotesPage,
  graph: loadGraphPage,
  capture: loadCapturePage,
  progress: loadProgressPage,
  focus: loadFocusPage,
  metrics: loadMetricsPage,
  admin: loadAdminPage,
};

/** The loader of the page a path (inside the router's base) shows first, if it loads on first use. */
export function routeLoader(path: string, startPage: StartPage): (() => Promise<unknown>) | null {
  const shown = path === "" || START_PATHS.has(path) ? startPagePath(startPage) : path;
  const segment = shown.split("/")[1] ?? "";
  return Object.prototype.hasOwnProperty.call(LOADERS, segment) ? LOADERS[segment]! : null;
}

/** Starts loading the page a start at `path` opens. */
export function preloadRoute(path: string, startPage: StartPage): void {
  const load = routeLoader(path, startPage);
  if (load) preloadPage(load as Parameters<typeof preloadPage>[0]);
}
