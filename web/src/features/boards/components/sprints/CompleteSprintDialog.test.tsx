// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import { liveTask } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, sprintOf, writeProject, writeSprint, writeTask } from "../../testing/sprints";
import { CompleteSprintDialog } from "./CompleteSprintDialog";

const TODAY = "2025-03-05";
beforeAll(() => setDatePreferences({ dateFormat: "iso" }));
afterEach(cleanup);

async function setup() {
  const engine = await openTestEngine({ now: () => SPRINT_NOW });
  await writeProject(engine, "work", { name: "Work" });
  const sprint = await writeSprint(engine, "sprint-all-2025-02-17", { start: "2025-02-17", end: "2025-03-02", name: "Sprint 1" });
  await writeTask(engine, "a", { title: "Draft", project_id: "work", sprint_id: sprint.id, effort: "m" });
  await writeTask(engine, "b", { title: "Review", project_id: "work", sprint_id: sprint.id });
  await writeTask(engine, "c", { title: "Ship", project_id: "work", sprint_id: sprint.id, done: true, done_at: SPRINT_NOW });
  const picks: string[] = [];
  let closed = false;
  render(<CompleteSprintDialog engine={engine} sprint={sprint} today={TODAY} onClose={() => (closed = true)} onDone={(p) => picks.push(p)} />);
  return { engine, sprint, picks, closed: () => closed };
}

describe("the completion dialog", () => {
  it("splits the tickets by their own choice and completes with them", async () => {
    const { engine, sprint, picks, closed } = await setup();
    expect(screen.getByText("2025-02-17 – 2025-03-02 · You finished 1 of 3 tickets (1 pt of 4 pts).")).toBeTruthy();
    expect(screen.getByText("1 done · 2 unfinished")).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Where “Review” goes" }), { target: { value: "backlog" } });
    expect(screen.getByText(/1 to Sprint 2, 1 to the backlog/)).toBeTruthy();
    fireEvent.change(screen.getByRole("textbox", { name: /Goal for Sprint 2/ }), { target: { value: "Launch" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Complete sprint" }));
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(liveTask(engine, "a")!.sprintId).toBe("sprint-all-2025-03-03");
    expect(liveTask(engine, "b")!.sprintId).toBeNull();
    expect(sprintOf(engine, "sprint-all-2025-03-03").goal).toBe("Launch");
    expect(sprintOf(engine, sprint.id).closedAt).toBe(SPRINT_NOW);
    expect(picks).toEqual(["sprint-all-2025-03-03"]);
    expect(closed()).toBe(true);
  });

  it("drops the per-ticket choices when the rollover changes", async () => {
    await setup();
    fireEvent.change(screen.getByRole("combobox", { name: "Where “Review” goes" }), { target: { value: "backlog" } });
    fireEvent.change(screen.getByRole("combobox", { name: /Unfinished tickets go to/ }), { target: { value: "next" } });
    expect((screen.getByRole("combobox", { name: "Where “Review” goes" }) as HTMLSelectElement).value).toBe("next");
    expect(screen.queryByText(/to the backlog/)).toBeNull();
  });
});
