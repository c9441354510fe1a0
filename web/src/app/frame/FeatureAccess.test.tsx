// @vitest-environment jsdom
// The task pickers show the calendar feature's list only through what the
// frame hands in: with it, the stored calendars and the default's name.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../bindings/engineContext";
import type { RecordEngine } from "../../core/data/engine";
import { scopedKey, writeKey } from "../../core/storage";
import { CalendarPicker } from "../../features/tasks";
import { openTestEngine } from "../../features/tasks/testing/engine";
import { FeatureAccess } from "./FeatureAccess";

let engine: RecordEngine;
beforeEach(async () => {
  engine = await openTestEngine();
  // The list comes from the stored copy; the service is not there.
  vi.spyOn(globalThis, "fetch").mockRejectedValue(new TypeError("Failed to fetch"));
  writeKey(
    scopedKey("calendars"),
    JSON.stringify([
      { id: "ada@gmail.com", summary: "Ada", primary: true, writable: true, color: "#3366cc" },
      { id: "work", summary: "Work", primary: false, writable: true, color: "#0b8043" },
      { id: "holidays", summary: "Holidays", primary: false, writable: false, color: "#d50000" },
    ]),
  );
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const choices = () => screen.getAllByRole("radio").map((r) => r.textContent);

describe("the calendars the task pickers show", () => {
  it("are the calendar feature's writable ones once the frame hands them in", async () => {
    render(
      <FeatureAccess>
        <EngineContext.Provider value={engine}>
          <CalendarPicker value={null} onChange={() => undefined} label="Calendar" />
        </EngineContext.Provider>
      </FeatureAccess>,
    );
    await act(async () => new Promise((r) => setTimeout(r, 20)));
    expect(choices()).toEqual(["Default calendar (Ada)", "Ada", "Work", "Don’t add to a calendar"]);
  });

  it("are none without it", () => {
    render(
      <EngineContext.Provider value={engine}>
        <CalendarPicker value={null} onChange={() => undefined} label="Calendar" />
      </EngineContext.Provider>,
    );
    expect(choices()).toEqual(["Default calendar", "Don’t add to a calendar"]);
  });
});
