// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { MemoryRouter, Route, Routes, useLocation, useNavigate, useNavigationType } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Me } from "../../core/api/service";
import { EngineContext } from "../../bindings/engineContext";
import type { RecordEngine } from "../../core/data";
import { openTestEngine } from "../../features/tasks/testing/engine";
import { createProject } from "../../features/tasks";
import { FrameEnvContext } from "../../bindings/env";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { AppRoutes } from "./routes";
import { setPageCrashReporter } from "./pageErrors";
import { StartPageRedirect } from "./StartPageRedirect";
import { patient } from "../../test/patience";

afterEach(() => {
  cleanup();
  setPageCrashReporter(null);
  vi.restoreAllMocks();
});

let go: (path: string) => void = () => undefined;

function Where() {
  const location = useLocation();
  const type = useNavigationType();
  const navigate = useNavigate();
  useEffect(() => {
    go = (path) => void navigate(path);
  }, [navigate]);
  return <output data-testid="where">{`${type} ${location.pathname}`}</output>;
}

function renderAt(engine: RecordEngine, path: string, children: ReactNode, me: Me | null = null) {
  render(
    <EngineContext.Provider value={engine}>
      <FrameEnvContext.Provider value={{ me, desktop: null }}>
        <MemoryRouter initialEntries={[path]}>
          {children}
          <Where />
        </MemoryRouter>
      </FrameEnvContext.Provider>
    </EngineContext.Provider>,
  );
}

const where = () => screen.getByTestId("where").textContent;

describe("redirects", () => {
  it.each([
    [undefined, "REPLACE /home"],
    ["board:all", "REPLACE /board/all"],
    ["notes", "REPLACE /notes"],
    ["nonsense", "REPLACE /home"],
  ])("opens / on the start page %s, replacing it", async (start, expected) => {
    const engine = await openTestEngine();
    if (start) await engine.set("setting", "general", { start_page: start });
    renderAt(engine, "/", <Routes><Route path="/" element={<StartPageRedirect />} /><Route path="*" element={null} /></Routes>);
    expect(where()).toBe(expected);
  });

  it.each(["/", "/index.html"])("opens %s in the frame on the start page, replacing it", async (path) => {
    const engine = await openTestEngine();
    await engine.set("setting", "general", { start_page: "notes" });
    renderAt(engine, path, <AppRoutes />);
    expect(where()).toBe("REPLACE /notes");
    expect(await screen.findByRole("heading", { name: "Notes" })).toBeTruthy();
  });

  it("sends a path that matches no route to Today, replacing it", async () => {
    const engine = await openTestEngine();
    renderAt(engine, "/no/such/page", <AppRoutes />);
    expect(where()).toBe("REPLACE /today");
    expect(await screen.findByRole("heading", { name: "Today" })).toBeTruthy();
  });
});

describe("pages", () => {
  const titled: [path: string, title: string][] = [
    ["/home", "Home"],
    ["/inbox", "Inbox"],
    ["/upcoming", "Upcoming"],
    ["/recurring", "Routines"],
    ["/calendar", "Calendar"],
    ["/board/all", "All boards"],
    ["/board/inbox", "Inbox"],
    ["/notes", "Notes"],
    ["/notes/n1", "Notes"],
    ["/graph", "Graph"],
    ["/capture", "Capture"],
    ["/progress", "Progress"],
    ["/focus", "Focus"],
    ["/metrics", "Metrics"],
    ["/trash", "Trash"],
    ["/settings", "Settings"],
  ];
  it.each(titled)("%s is titled %s", async (path, title) => {
    const engine = await openTestEngine();
    renderAt(engine, path, <AppRoutes />);
    // A real page's chunk is compiled on its first load here, which takes longer than a placeholder's.
    expect(await screen.findByRole("heading", { level: 1, name: title }, { timeout: patient(60_000) })).toBeTruthy();
    // The notes workspace names its active pane in the entry, replacing it in place.
    // The graph writes its view into the address, replacing the entry.
    if (path === "/graph") await waitFor(() => expect(where()).toBe("REPLACE /graph"));
    else expect(where()).toBe(path.startsWith("/notes") ? `REPLACE ${path}` : `POP ${path}`);
  }, patient(90_000));

  it("names a project's list and board, and says when the project is not here", async () => {
    const engine = await openTestEngine();
    const id = await createProject(engine, "Garden");
    renderAt(engine, `/project/${id}`, <AppRoutes />);
    expect(await screen.findByRole("heading", { level: 1, name: "Garden" })).toBeTruthy();
    act(() => go(`/board/${id}`));
    expect(await screen.findByRole("heading", { level: 1, name: "Garden" })).toBeTruthy();
    expect(await screen.findByRole("tablist", { name: "Views" })).toBeTruthy();
    act(() => go("/project/unknown"));
    expect(await screen.findByText("This project isn’t here")).toBeTruthy();
  });

  it("opens the admin console only for the owner in a browser", async () => {
    const engine = await openTestEngine();
    const owner: Me = {
      user: { id: "u", email: "o@x", role: "owner" },
      device: { kind: "web", name: "" },
      google: { connected: false, email: null, needs_reauth: false, missing: [] },
      moved_to: null,
    };
    renderAt(engine, "/admin", <AppRoutes />, owner);
    expect(await screen.findByRole("heading", { level: 1, name: "Admin" })).toBeTruthy();
    cleanup();
    renderAt(engine, "/admin", <AppRoutes />, { ...owner, device: { kind: "desktop", name: "" } });
    expect(await screen.findByText("Admin is on the web")).toBeTruthy();
    cleanup();
    renderAt(engine, "/admin", <AppRoutes />, { ...owner, user: { ...owner.user!, role: "member" } });
    expect(await screen.findByText("Page not found")).toBeTruthy();
    cleanup();
    renderAt(engine, "/admin", <AppRoutes />, null);
    expect(await screen.findByText("Admin needs a connection")).toBeTruthy();
  });
});

describe("the page error boundary", () => {
  function Broken(): ReactNode {
    throw new Error("title of undefined");
  }

  function Failing({ error }: { error: Error }): ReactNode {
    throw error;
  }

  function Keyed({ children }: { children: ReactNode }) {
    const { pathname } = useLocation();
    return <PageErrorBoundary key={pathname}>{children}</PageErrorBoundary>;
  }

  it("shows a fault with Try again, and a new path clears it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reports: unknown[] = [];
    setPageCrashReporter((e) => reports.push(e));
    const engine = await openTestEngine();
    renderAt(
      engine,
      "/broken",
      <Keyed>
        <Routes>
          <Route path="/broken" element={<Broken />} />
          <Route path="/fine" element={<p>Fine</p>} />
        </Routes>
      </Keyed>,
    );
    expect(screen.getByText("Something went wrong on this page")).toBeTruthy();
    expect(reports).toHaveLength(1);
    // Trying again renders the page again, which fails again here.
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByText("Something went wrong on this page")).toBeTruthy();
    expect(reports).toHaveLength(2);
    act(() => go("/fine"));
    expect(screen.getByText("Fine")).toBeTruthy();
  });

  it("shows a failed page load as a connection hiccup, reported only while online", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reports: unknown[] = [];
    setPageCrashReporter((e) => reports.push(e));
    const offline = vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    const engine = await openTestEngine();
    const chunk = new Error("Failed to fetch dynamically imported module: /assets/Graph.js");
    renderAt(engine, "/", <Keyed><Failing error={chunk} /></Keyed>);
    expect(screen.getByText("This page didn’t load")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Try again" })).toBeNull();
    expect(reports).toEqual([]);
    offline.mockReturnValue(true);
    cleanup();
    renderAt(engine, "/", <Keyed><Failing error={chunk} /></Keyed>);
    expect(reports).toEqual([chunk]);
  });
});
