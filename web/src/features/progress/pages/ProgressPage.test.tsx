// @vitest-environment jsdom
// The Progress page's project scope: read from the address, else from the
// stored choice, an unknown project reading as all; the scoped figures,
// the account-wide chip, and choosing all clearing the address and the key.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { readKey, removeKey, scopedKey, writeKey } from "../../../core/storage";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { SCOPE_KEY } from "../model/scope";
import { adhdSection } from "../model/settings";
import ProgressPage from "./ProgressPage";

const T0 = new Date(2026, 2, 10, 12).getTime();
function Where() {
  const location = useLocation();
  return <output data-testid="where">{location.pathname + location.search}</output>;
}

const where = () => screen.getByTestId("where").textContent;

beforeEach(() => {
  removeKey(scopedKey(SCOPE_KEY));
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

async function pageAt(path: string) {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  await adhdSection.set(engine, { enabled: true, epoch: T0 - 86400000 });
  await engine.setMany([
    { type: "project", id: "p1", fields: { name: "Work", created_at: 1, deleted_at: null, order: "a" } },
    { type: "project", id: "p2", fields: { name: "Old", created_at: 1, deleted_at: null, order: "b", archived_at: 5 } },
    { type: "task", id: "w", fields: { title: "Report", project_id: "p1", effort: "m", done: true, done_at: T0 - 1000, created_at: T0 - 2000, deleted_at: null } },
    { type: "task", id: "i", fields: { title: "Milk", project_id: null, done: true, done_at: T0 - 500, created_at: T0 - 2000, deleted_at: null } },
  ]);
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter initialEntries={[path]}>
        <ProgressPage />
        <Where />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  return engine;
}

const scopedLine = () => screen.queryByTestId("progress-scoped")?.textContent ?? null;

describe("progress page scope", () => {
  it.each([
    { path: "/progress?project=p1", stored: null, line: "From Work: 25 XP · 2 coins earned · 1 task done" },
    { path: "/progress?project=inbox", stored: null, line: "From the Inbox: 10 XP · 1 coin earned · 1 task done" },
    { path: "/progress", stored: "p1", line: "From Work: 25 XP · 2 coins earned · 1 task done" },
    { path: "/progress?project=gone", stored: "p1", line: null },
    { path: "/progress", stored: "gone", line: null },
  ])("$path with $stored stored shows $line", async ({ path, stored, line }) => {
    if (stored) writeKey(scopedKey(SCOPE_KEY), stored);
    await pageAt(path);
    expect(scopedLine()).toBe(line);
    expect(screen.queryAllByText("account-wide").length > 0).toBe(line !== null);
  });

  it("narrows the history to the project's tasks and offers no purchases", async () => {
    await pageAt("/progress?project=p1&tab=history");
    expect(screen.getByText("Report")).toBeTruthy();
    expect(screen.queryByText("Milk")).toBeNull();
    expect(screen.queryByRole("radio", { name: "Purchases" })).toBeNull();
    expect(screen.getByText(/aren’t any one project’s/)).toBeTruthy();
  });

  it("stores a choice, then choosing all projects clears the address and the key", async () => {
    await pageAt("/progress?tab=shop");
    const picker = () => screen.getByTitle("Show progress for one project, or all of them");
    expect(picker().textContent).toContain("All projects");
    await act(async () => fireEvent.click(picker()));
    await act(async () => fireEvent.click(screen.getByRole("menuitemcheckbox", { name: /Work/ })));
    expect(where()).toBe("/progress?tab=shop&project=p1");
    expect(readKey(scopedKey(SCOPE_KEY))).toBe("p1");
    expect(screen.getByText("The shop spends your coins from every project.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear: show all projects" })));
    expect(where()).toBe("/progress?tab=shop");
    expect(readKey(scopedKey(SCOPE_KEY))).toBeNull();
  });

  it("reaches an archived project through its own list", async () => {
    await pageAt("/progress");
    await act(async () => fireEvent.click(screen.getByTitle("Show progress for one project, or all of them")));
    await act(async () => fireEvent.click(screen.getByRole("menuitem", { name: /Archived \(1\)…/ })));
    await act(async () => fireEvent.click(screen.getByRole("menuitemcheckbox", { name: /Old/ })));
    expect(where()).toBe("/progress?project=p2");
    expect(screen.getByTitle("Show progress for one project, or all of them").textContent).toContain("(archived)");
  });
});
