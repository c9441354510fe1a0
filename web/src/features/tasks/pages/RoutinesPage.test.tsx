// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, expect, it } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { setUndoToaster } from "../../../core/data/undo";
import { manualClock, openTestEngine } from "../testing/engine";
import { normalizeRule } from "../model/recurrence";
import { createRoutine, liveRoutine } from "../model/routines";
import RoutinesPage from "./RoutinesPage";

beforeEach(() => {
  localStorage.clear();
  setUndoToaster(() => ({ dismiss: () => undefined, isShown: () => true }));
});
afterEach(() => {
  cleanup();
  setUndoToaster(null);
});

async function setup() {
  const clock = manualClock(new Date(2025, 0, 10, 12, 0).getTime());
  return openTestEngine({ now: clock.now });
}

function show(engine: RecordEngine) {
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <RoutinesPage />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
}

it("says so when there are no routines", async () => {
  show(await setup());
  expect(screen.getByText("No routines yet")).toBeTruthy();
  expect(screen.queryByRole("radiogroup", { name: "Group by" })).toBeNull();
});

it("groups by repeat with paused last, and pauses from the row", async () => {
  const engine = await setup();
  const weekly = await createRoutine(engine, { title: "Run", rule: normalizeRule({ freq: "weekly" })!, start: "2025-01-10" }, "2025-01-10");
  await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
  show(engine);
  expect(screen.getByText("2 routines")).toBeTruthy();
  const headings = screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent);
  expect(headings).toEqual(["Daily 1", "Weekly 1"]);
  const weeklyGroup = screen.getByRole("region", { name: "Weekly" });
  expect(within(weeklyGroup).getByText("Run")).toBeTruthy();
  expect(within(weeklyGroup).getByText(/^Next today/)).toBeTruthy();
  await act(async () => {
    fireEvent.click(within(weeklyGroup).getByRole("button", { name: "Pause Run" }));
  });
  expect(liveRoutine(engine, weekly)!.paused).toBe(true);
  expect(within(screen.getByRole("region", { name: "Paused" })).getByText("Run")).toBeTruthy();
});

it("lower-cases only the day words of the next date, never a month", async () => {
  const engine = await setup();
  await createRoutine(engine, { title: "New year", rule: normalizeRule({ freq: "yearly" })!, start: "2026-01-01" }, "2025-01-10");
  await createRoutine(engine, { title: "Water", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-11" }, "2025-01-10");
  show(engine);
  const state = (title: string) => screen.getByText(title).closest("li")!.textContent!;
  expect(state("New year")).toMatch(/Next Jan/);
  expect(state("Water")).toMatch(/Next tomorrow/);
});
