// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { adhdSettings, type MetricsProject } from "../../progress";
import { openTestEngine } from "../../tasks/testing/engine";
import SprintsTab from "./SprintsTab";

afterEach(cleanup);

const NOW = Date.UTC(2025, 2, 5, 12);

async function engineWithSprint(): Promise<RecordEngine> {
  const engine = await openTestEngine({ now: () => NOW });
  await engine.set("project", "garden", { name: "Garden", order: "a" });
  await engine.set("sprint", "s1", { board_id: "all", name: "Sprint 1", start: "2025-03-03", end: "2025-03-16", closed_at: null });
  for (const [id, effort] of [["a", "xl"], ["b", "m"], ["c", null]] as const) {
    await engine.set("task", id, { title: id, order: id, done: false, project_id: "garden", sprint_id: "s1", effort });
  }
  return engine;
}

function show(engine: RecordEngine, scope: MetricsProject, events: string[] = []) {
  render(
    <MemoryRouter>
      <EngineContext.Provider value={engine}>
        <SprintsTab engine={engine} scope={scope} sprintParam={null} onSprint={(id) => events.push(`sprint:${id}`)} onShowAll={() => events.push("all")} />
      </EngineContext.Provider>
    </MemoryRouter>,
  );
}

describe("the Sprints tab", () => {
  it("sends the Inbox back to all projects", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    const events: string[] = [];
    show(engine, null, events);
    expect(screen.getAllByText("The Inbox isn’t planned in sprints").length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole("button", { name: "Show all projects" }));
    expect(events).toEqual(["all"]);
  });

  it("asks for a project, then for a sprint", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    show(engine, undefined);
    expect(screen.getAllByText("No projects yet").length).toBeGreaterThan(0);
    cleanup();
    await engine.set("project", "garden", { name: "Garden", order: "a" });
    show(engine, undefined);
    expect(screen.getAllByText("No sprints yet").length).toBeGreaterThan(0);
  });

  it("says how many points were done outside the sprint's dates", async () => {
    const engine = await engineWithSprint();
    show(engine, undefined);
    expect(screen.getByText("Done points by the day they were done; the flat line is the current scope.")).toBeTruthy();
    cleanup();
    // An L finished before the sprint began, an open-ended one after it: only the L has points to speak of.
    await engine.set("task", "early", { title: "early", order: "d", done: true, done_at: Date.UTC(2025, 1, 20, 12), project_id: "garden", sprint_id: "s1", effort: "l" });
    await engine.set("task", "late", { title: "late", order: "e", done: true, done_at: Date.UTC(2025, 2, 20, 12), project_id: "garden", sprint_id: "s1", effort: "open" });
    show(engine, undefined);
    expect(screen.getByText("3 pts done outside the sprint’s dates count as done but aren’t on the line.")).toBeTruthy();
  });

  it("shows the running sprint's figures and planned blocks largest first", async () => {
    const engine = await engineWithSprint();
    show(engine, undefined);
    expect(screen.getByRole("combobox", { name: "Sprint" })).toHaveProperty("value", "s1");
    expect(screen.getByText("0 / 8")).toBeTruthy();
    expect(screen.getByText("3 tickets still open")).toBeTruthy();
    const planned = screen.getByRole("img", { name: "Planned: 3 tickets, 8 pts" });
    expect([...planned.querySelectorAll(".block-bar__block")].map((b) => b.getAttribute("title")?.replace(/ \(past what fits\)/, ""))).toEqual(["XL · 5 pts", "M · 2 pts", "S · 1 pt"]);
    expect(screen.getByText("No completed sprints yet")).toBeTruthy();
  });

  it("stores typed work hours to the half hour and clears them to learn again", async () => {
    const engine = await engineWithSprint();
    show(engine, undefined);
    const hours = screen.getByRole("spinbutton", { name: "Hours of work per day" });
    await act(async () => {
      fireEvent.change(hours, { target: { value: "2.3" } });
      fireEvent.blur(hours);
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(adhdSettings(engine).capacityHours).toBe(2.5);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "learn it instead" }));
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(adhdSettings(engine).capacityHours).toBe(0);
  });
});
