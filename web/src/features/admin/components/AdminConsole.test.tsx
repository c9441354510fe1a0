// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { FrameEnvContext, type DesktopSummary } from "../../../bindings/env";
import type { Me } from "../../../core/api";
import { createAdminApi } from "../model/api";
import { AdminConsole } from "./AdminConsole";

afterEach(cleanup);

/** Tabs load their code on first use; a loaded machine may take a while. */
const LAZY = { timeout: 10_000 };

// Loaded once up front, so each test waits for rendering only.
beforeAll(async () => {
  await Promise.all(
    ["Overview", "Traffic", "Search", "Allowlist", "Users", "Jobs", "Errors", "Feedback", "Audit"].map((t) => import(`./tabs/${t}Tab.tsx`)),
  );
}, 60_000);

const owner: Me = {
  user: { id: "u-owner", email: "owner@example.com", role: "owner" },
  device: { kind: "web", name: "Chrome" },
  google: { connected: false, email: null, needs_reauth: false, missing: [] },
  moved_to: null,
};
const member: Me = { ...owner, user: { id: "u-m", email: "m@example.com", role: "member" } };
const desktop: DesktopSummary = { serverUrl: "https://sync.example.com", deviceName: "Desk", accountEmail: "owner@example.com" };

type Reply = { status: number; body?: unknown };

/** The console's client over a table of replies by path; paths it lacks answer {}. */
function fakeApi(replies: Record<string, Reply> = {}) {
  const asked: string[] = [];
  const api = createAdminApi({ base: "/api" }, async (url) => {
    const path = url.replace(/^\/api/, "").split("?")[0]!;
    asked.push(path);
    const r = replies[path] ?? { status: 200, body: {} };
    return new Response(r.body === undefined ? "" : JSON.stringify(r.body), { status: r.status });
  });
  return { api, asked };
}

function Search() {
  return <output data-testid="search">{useLocation().search}</output>;
}

function open(me: Me | null, path = "/admin", replies: Record<string, Reply> = {}, onDesktop = false) {
  const { api, asked } = fakeApi(replies);
  render(
    <FrameEnvContext.Provider value={{ me, desktop: onDesktop ? desktop : null }}>
      <MemoryRouter initialEntries={[path]}>
        <AdminConsole api={api} />
        <Search />
      </MemoryRouter>
    </FrameEnvContext.Provider>,
  );
  return asked;
}

describe("who sees the console", { timeout: 30_000 }, () => {
  it("asks for a connection when no one is known (an offline start)", () => {
    const asked = open(null);
    screen.getByText("Admin needs a connection");
    expect(asked).toEqual([]);
  });

  it("shows a member nothing but a missing page, without asking the service", () => {
    const asked = open(member);
    screen.getByText("Page not found");
    expect(screen.queryByText(/admin/i)).toBeNull();
    expect(screen.getByRole("link", { name: "Go to Hollyvane" }).getAttribute("href")).toBe("/");
    expect(asked).toEqual([]);
  });

  it("tells the owner on the desktop that the console is on the web", () => {
    const asked = open(owner, "/admin", {}, true);
    screen.getByText("Admin is on the web");
    expect(asked).toEqual([]);
  });

  it("asks the owner for a fresh sign-in when a tab's call needs one", async () => {
    open(owner, "/admin?tab=jobs", { "/admin/jobs": { status: 403, body: { error: "reauth_required" } } });
    await screen.findByText("Confirm it’s you", undefined, LAZY);
    expect(screen.getByRole("link", { name: "Sign in with Google" }).getAttribute("href")).toBe("/api/auth/google/start?purpose=reauth");
    expect(screen.queryByRole("tablist")).toBeNull();
  });

  it("turns any other refusal into a missing page", async () => {
    open(owner, "/admin?tab=users", { "/admin/users": { status: 403, body: { error: "forbidden" } } });
    await screen.findByText("Page not found", undefined, LAZY);
  });
});

describe("the console", { timeout: 30_000 }, () => {
  it("opens the overview for an unknown tab, and switches tabs in place", async () => {
    open(owner, "/admin?tab=nonsense");
    const panel = await screen.findByRole("tabpanel", undefined, LAZY);
    expect(panel.getAttribute("aria-label")).toBe("Overview");
    fireEvent.click(screen.getByRole("tab", { name: "Audit log" }));
    await waitFor(() => expect(screen.getByRole("tabpanel").getAttribute("aria-label")).toBe("Audit log"), LAZY);
    expect(screen.getByTestId("search").textContent).toBe("?tab=audit");
  });

  it.each([
    ["overview", "Counts, sizes and statuses only: no one’s tasks, notes, events or files are shown here."],
    ["feedback", "Feedback is what people chose to send: their words, the details they kept, and a screenshot if they added one."],
    ["search", "Totals only: visitors aren’t identified, and sign-ups are counted per source, never shown one by one."],
  ])("notes under %s what it shows", async (tab, note) => {
    open(owner, `/admin?tab=${tab}`);
    await screen.findByText(note, undefined, LAZY);
  });

  it("shows the rest of the overview when the alerts fail", async () => {
    open(owner, "/admin", {
      "/admin/alerts": { status: 500, body: { error: "boom" } },
      "/admin/overview": { status: 200, body: { users: { total: 7, disabled: 0 } } },
    });
    await screen.findByText("none disabled", undefined, LAZY);
    expect(screen.getAllByText("7").length).toBeGreaterThan(0);
    await screen.findByText("Errors and feedback", undefined, LAZY);
    expect(screen.queryByRole("heading", { name: "Alerts" })).toBeNull();
  });

  it("says what failed and offers another try", async () => {
    open(owner, "/admin?tab=jobs", { "/admin/jobs": { status: 500, body: { error: "database is locked" } } });
    const alert = await screen.findByRole("alert", undefined, LAZY);
    expect(alert.textContent).toContain("Couldn’t load: database is locked (500)");
    within(alert).getByRole("button", { name: "Try again" });
  });
});
