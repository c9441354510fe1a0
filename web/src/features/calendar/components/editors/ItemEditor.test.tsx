// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import { HttpError } from "../../../../core/api/errors";
import type { RecordEngine } from "../../../../core/data/engine";
import { setDatePreferences } from "../../../../lib/dates/format";
import { openTestEngine } from "../../../tasks/testing/engine";
import type { PaintedCalendar } from "../../model/calendarList";
import { EVENT_TYPE, newEventFields } from "../../model/events";
import type { GoogleEvent } from "../../model/google";
import { CALENDAR_SETTINGS_DEFAULTS } from "../../model/settings";
import { googleEvent } from "../../testing/fakes";
import { ItemEditor, type EditorTarget } from "./ItemEditor";

const ZONE = "Europe/Berlin";

const WORK: PaintedCalendar = {
  id: "work@example.com",
  summary: "Work",
  primary: true,
  writable: true,
  color: "#3366cc",
  paint: { color: "#3366cc", edge: "#3366cc", patterned: false },
};

interface Patched {
  event: GoogleEvent;
  patch: Record<string, unknown>;
  local: Record<string, unknown>;
}

function show(engine: RecordEngine, target: EditorTarget, over: { lock?: string | null; patch?: (p: Patched) => Promise<void> } = {}) {
  const patches: Patched[] = [];
  const errors: string[] = [];
  let closed = 0;
  const google = {
    patch: (event: GoogleEvent, patch: Record<string, unknown>, local: Record<string, unknown>) => {
      patches.push({ event, patch, local });
      return over.patch ? over.patch({ event, patch, local }) : Promise.resolve();
    },
    remove: () => Promise.resolve(),
  };
  render(
    <EngineContext.Provider value={engine}>
      <ItemEditor
        target={target}
        anchor={null}
        calendars={[WORK]}
        settings={CALENDAR_SETTINGS_DEFAULTS}
        zone={ZONE}
        today="2025-03-12"
        now={Date.parse("2025-03-12T10:00:00Z")}
        google={google as never}
        lockReason={() => over.lock ?? null}
        showError={(t) => errors.push(t)}
        onNavigate={() => undefined}
        onClose={() => closed++}
      />
    </EngineContext.Provider>,
  );
  return { patches, errors, closed: () => closed };
}

beforeEach(() => setDatePreferences({ timeFormat: "24h", dateFormat: "locale", locale: "en-US" }));
afterEach(cleanup);

describe("the local event editor", () => {
  it("makes an all-day event timed at 09:00 in the device's zone, and back", async () => {
    const engine = await openTestEngine();
    const id = await engine.create(EVENT_TYPE, newEventFields("Dentist", "2025-03-14", null, 60, null));
    show(engine, { kind: "event", id });
    const allDay = screen.getByRole("switch", { name: "All day" });
    expect(allDay.getAttribute("aria-checked")).toBe("true");
    await act(async () => {
      fireEvent.click(allDay);
    });
    expect(engine.get(EVENT_TYPE, id)!.fields).toMatchObject({ time: "09:00", tz: ZONE, date: "2025-03-14" });
    await act(async () => {
      fireEvent.click(screen.getByRole("switch", { name: "All day" }));
    });
    expect(engine.get(EVENT_TYPE, id)!.fields.time).toBeNull();
  });

  it("says the item was deleted when its record goes while it is open", async () => {
    const engine = await openTestEngine();
    const id = await engine.create(EVENT_TYPE, newEventFields("Dentist", "2025-03-14", 600, 30, ZONE));
    show(engine, { kind: "event", id });
    expect(screen.queryByText("This item was deleted.")).toBeNull();
    await act(async () => {
      await engine.remove(EVENT_TYPE, id);
    });
    expect(screen.getByText("This item was deleted.")).toBeTruthy();
  });
});

describe("the Google event editor", () => {
  const threeDays = googleEvent({ all_day: true, start: "2025-03-14", end: "2025-03-17", summary: "Offsite" });

  it("saves an unchanged three-day event as the same three days, and closes first", async () => {
    const engine = await openTestEngine();
    const { patches, closed } = show(engine, { kind: "google", event: threeDays });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(closed()).toBe(1);
    expect(patches).toHaveLength(1);
    expect(patches[0]!.patch).toMatchObject({ all_day: true, start: "2025-03-14", end: "2025-03-17", summary: "Offsite" });
    expect(patches[0]!.patch).not.toHaveProperty("calendar_id");
    expect(patches[0]!.patch).not.toHaveProperty("reminders");
  });

  it("reports a refused save with the reason", async () => {
    const engine = await openTestEngine();
    const { errors } = show(engine, { kind: "google", event: threeDays }, { patch: () => Promise.reject(new HttpError(403, "Forbidden", { error: "read_only" })) });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save" }));
    });
    expect(errors).toEqual(["Couldn’t update “Offsite”: the calendar is read-only."]);
  });

  it.each([
    ["an https page", "https://calendar.google.com/event?eid=1", "https://calendar.google.com/event?eid=1"],
    ["a script", "javascript:alert(document.cookie)", null],
  ])("shows a locked event as text with its reason, linking %s only when safe", async (_name, link, href) => {
    const engine = await openTestEngine();
    const event = googleEvent({ summary: "<b>Board</b>", description: "<img src=x onerror=alert(1)>", html_link: link });
    show(engine, { kind: "google", event }, { lock: "“Holidays” is read-only." });
    expect(screen.getByText("<b>Board</b>")).toBeTruthy();
    expect(screen.getByText("<img src=x onerror=alert(1)>")).toBeTruthy();
    expect(document.querySelector("img")).toBeNull();
    expect(screen.getByText("“Holidays” is read-only.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Save" })).toBeNull();
    const open = screen.queryByRole("link", { name: "Open in Google Calendar" });
    expect(open?.getAttribute("href") ?? null).toBe(href);
  });
});
