// @vitest-environment jsdom
// The setup's choices: the calendars to show and where new blocks go once
// Google is connected, and the way out to the import on the project step.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { FrameEnvContext } from "../../../bindings/env";
import { readMe } from "../../../core/api/service";
import type { RecordEngine } from "../../../core/data/engine";
import { scopedKey, writeKey } from "../../../core/storage";
import { calendarSettings } from "../../calendar";
import { openTestEngine } from "../../tasks/testing/engine";
import { onboardingState } from "../model/onboarding";
import { onboardingPort } from "./framePort";
import { SetupDialog } from "./SetupDialog";

const CONNECTED = readMe({
  user: { id: "u1", email: "ada@example.org" },
  google: { connected: true, email: "ada@gmail.com", missing: [] },
});

let engine: RecordEngine;
beforeEach(async () => {
  engine = await openTestEngine();
  // The calendar list comes from the stored copy; the service is not there.
  vi.spyOn(globalThis, "fetch").mockRejectedValue(new TypeError("Failed to fetch"));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Where() {
  const location = useLocation();
  return <output data-testid="where">{location.pathname + location.search + location.hash}</output>;
}

function show() {
  render(
    <EngineContext.Provider value={engine}>
      <FrameEnvContext.Provider value={{ me: CONNECTED, desktop: null }}>
        <MemoryRouter initialEntries={["/today"]}>
          <SetupDialog state={onboardingState(engine)} />
          <Where />
        </MemoryRouter>
      </FrameEnvContext.Provider>
    </EngineContext.Provider>,
  );
}

const settle = () => act(async () => new Promise((r) => setTimeout(r, 50)));

describe("the setup's calendar choice", () => {
  it("hides an unticked calendar and sets where new blocks go", async () => {
    writeKey(
      scopedKey("calendars"),
      JSON.stringify([
        { id: "ada@gmail.com", summary: "Ada", primary: true, writable: true, color: "#3366cc" },
        { id: "work", summary: "Work", primary: false, writable: true, color: "#0b8043" },
        { id: "holidays", summary: "Holidays", primary: false, writable: false, color: "#d50000" },
      ]),
    );
    await engine.set("setting", "onboarding", { setup_step: "google", started: true });
    show();
    await settle();
    expect(screen.getByText("Connected as ada@gmail.com. Timed tasks and blocks go to your calendar.")).toBeTruthy();
    expect(screen.getByText("Calendars to show")).toBeTruthy();
    expect(screen.getByText("read-only")).toBeTruthy();
    const work = screen.getByRole("checkbox", { name: "Work" }) as HTMLInputElement;
    expect(work.checked).toBe(true);
    fireEvent.click(work);
    await settle();
    expect(calendarSettings(engine).hiddenCalendars).toEqual(["work"]);
    fireEvent.click(screen.getByRole("checkbox", { name: "Work" }));
    await settle();
    expect(calendarSettings(engine).hiddenCalendars).toEqual([]);

    expect(screen.getByText("New blocks go to")).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Default calendar" }), { target: { value: "work" } });
    await settle();
    expect(calendarSettings(engine).defaultCalendarId).toBe("work");
  });
});

describe("the project step", () => {
  it("pauses the setup and opens the import dialog from its link", async () => {
    await engine.set("setting", "onboarding", { setup_step: "project", started: true });
    const openImport = vi.fn();
    onboardingPort.set({ openImport });
    show();
    await settle();
    expect(screen.getByText("Coming from Todoist, TickTick, Notion or another app?", { exact: false })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Import your tasks and notes" }));
    await settle();
    expect(onboardingState(engine).setupLater).toBe(true);
    expect(openImport).toHaveBeenCalledTimes(1);
    onboardingPort.set({});
  });
});
