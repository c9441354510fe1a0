// The route table. Every page renders inside its own error boundary, reset
// by a change of path; pages that load on first use show a skeleton meanwhile.
import { Suspense, useState } from "react";
import { Navigate, Route, Routes, useLocation } from "react-router";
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
import { SettingsPage } from "../../features/settings";
import { openSheet } from "../overlays/overlays";
import { openFeedback } from "./feedback";
import { SETTINGS } from "./settingsSections";
import { TaskListPage, loadRoutinesPage, loadTaskPage } from "../../features/tasks";
import { TrashPage } from "../../features/trash";
import { useFrameEnv } from "../../bindings/env";
import { lazyPage, retryFailedPages } from "./lazyPage";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { PageSkeleton } from "./PageSkeleton";
import { ReadyMark } from "./ReadyMark";
import { StartPageRedirect } from "./StartPageRedirect";

const HomePage = lazyPage(loadHomePage);
const RoutinesPage = lazyPage(loadRoutinesPage);
const TaskPage = lazyPage(loadTaskPage);
const CalendarPage = lazyPage(loadCalendarPage);
const BoardPage = lazyPage(loadBoardPage);
const NotesPage = lazyPage(loadNotesPage);
const GraphPage = lazyPage(loadGraphPage);
const CapturePage = lazyPage(loadCapturePage);
const ProgressPage = lazyPage(loadProgressPage);
const FocusPage = lazyPage(loadFocusPage);
const MetricsPage = lazyPage(loadMetricsPage);
const AdminPage = lazyPage(loadAdminPage);

/** Every path of the route table, for tests and links; `:id` stands for any id. */
export const ROUTE_PATHS = [
  "/",
  "/index.html",
  "/home",
  "/inbox",
  "/today",
  "/upcoming",
  "/recurring",
  "/project/:id",
  "/task/:id",
  "/calendar",
  "/board/:id",
  "/notes",
  "/notes/:id",
  "/graph",
  "/capture",
  "/progress",
  "/focus",
  "/metrics",
  "/trash",
  "/settings",
  "/admin",
] as const;

export function AppRoutes() {
  const { pathname } = useLocation();
  const { me, desktop } = useFrameEnv();
  // A new path gives every page that failed to load another try, before it renders.
  const [shownPath, setShownPath] = useState(pathname);
  if (shownPath !== pathname) {
    setShownPath(pathname);
    retryFailedPages();
  }
  return (
    <PageErrorBoundary key={pathname}>
      <Suspense fallback={<PageSkeleton />}>
        <Routes>
          <Route path="/" element={<StartPageRedirect />} />
          {/* The desktop window opens its page by file name. */}
          <Route path="/index.html" element={<StartPageRedirect />} />
          <Route path="/home" element={<HomePage />} />
          <Route path="/inbox" element={<TaskListPage view="inbox" />} />
          <Route path="/today" element={<TaskListPage view="today" />} />
          <Route path="/upcoming" element={<TaskListPage view="upcoming" />} />
          <Route path="/recurring" element={<RoutinesPage />} />
          <Route path="/project/:id" element={<TaskListPage view="project" />} />
          <Route path="/task/:id" element={<TaskPage />} />
          <Route path="/calendar" element={<CalendarPage />} />
          <Route path="/board/:id" element={<BoardPage />} />
          <Route path="/notes" element={<NotesPage />} />
          <Route path="/notes/:id" element={<NotesPage />} />
          <Route path="/graph" element={<GraphPage />} />
          <Route path="/capture" element={<CapturePage />} />
          <Route path="/progress" element={<ProgressPage />} />
          <Route path="/focus" element={<FocusPage />} />
          <Route path="/metrics" element={<MetricsPage />} />
          <Route path="/trash" element={<TrashPage />} />
          <Route path="/settings" element={<SettingsPage registry={SETTINGS} me={me} desktop={desktop} openSheet={openSheet} sendFeedback={openFeedback} />} />
          <Route path="/admin" element={<AdminPage />} />
          <Route path="*" element={<Navigate replace to="/today" />} />
        </Routes>
        <ReadyMark />
      </Suspense>
    </PageErrorBoundary>
  );
}
