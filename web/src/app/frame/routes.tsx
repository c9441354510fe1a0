// The route table. Every page renders inside its own error boundary, reset
// by a change of path; pages that load on first use show a skeleton meanwhile.
import { Suspense, useRef } from "react";
import { Navigate, Route, Routes, useLocation } from "react-router";
import { SettingsPage, TaskListPage, TrashPage } from "./pages";
import { useFrameEnv } from "../../bindings/env";
import { lazyPage, retryFailedPages } from "./lazyPage";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { PageSkeleton } from "./PageSkeleton";
import { StartPageRedirect } from "./StartPageRedirect";

const HomePage = lazyPage(() => import("../../features/home/pages/HomePage"));
const RoutinesPage = lazyPage(() => import("../../features/tasks/pages/RoutinesPage"));
const TaskPage = lazyPage(() => import("../../features/tasks/pages/TaskPage"));
const CalendarPage = lazyPage(() => import("../../features/calendar/pages/CalendarPage"));
const BoardPage = lazyPage(() => import("../../features/boards/pages/BoardPage"));
const NotesPage = lazyPage(() => import("../../features/notes/pages/NotesPage"));
const GraphPage = lazyPage(() => import("../../features/graph/pages/GraphPage"));
const CapturePage = lazyPage(() => import("../../features/capture/pages/CapturePage"));
const ProgressPage = lazyPage(() => import("../../features/progress/pages/ProgressPage"));
const FocusPage = lazyPage(() => import("../../features/focus/pages/FocusPage"));
const MetricsPage = lazyPage(() => import("../../features/metrics/pages/MetricsPage"));
const AdminPage = lazyPage(() => import("../../features/admin/pages/AdminPage"));

/** Every path of the route table, for tests and links; `:id` stands for any id. */
export const ROUTE_PATHS = [
  "/",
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
  const shownPath = useRef(pathname);
  if (shownPath.current !== pathname) {
    shownPath.current = pathname;
    retryFailedPages();
  }
  return (
    <PageErrorBoundary key={pathname}>
      <Suspense fallback={<PageSkeleton />}>
        <Routes>
          <Route path="/" element={<StartPageRedirect />} />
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
          <Route path="/settings" element={<SettingsPage me={me} desktop={desktop} />} />
          <Route path="/admin" element={<AdminPage />} />
          <Route path="*" element={<Navigate replace to="/today" />} />
        </Routes>
      </Suspense>
    </PageErrorBoundary>
  );
}
