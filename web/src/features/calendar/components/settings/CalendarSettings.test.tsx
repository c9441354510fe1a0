// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../../core/data/testSupport";
import { EngineContext } from "../../../../bindings/engineContext";
import { calendarSettingsSection } from "../../model/settings";
import CalendarSettings from "./CalendarSettings";
import { calendarInSettings } from "./calendarInSettings";
import { InSettings } from "../../../settings/testing";

const noop = () => undefined;
const settle = () => act(() => new Promise((r) => setTimeout(r, 300)));
const row = (id: string) => within(document.getElementById(`settings-${id}`)!);

async function setup() {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  render(
    <EngineContext.Provider value={engine}>
      <InSettings sections={[calendarInSettings]}>
        <CalendarSettings desktop={false} online={false} version={null} openSheet={noop} sendFeedback={noop} />
      </InSettings>
    </EngineContext.Provider>,
  );
  return engine;
}

afterEach(cleanup);

describe("Calendar settings", () => {
  it("stores what happens to a done task's event and marks only that row Saved", async () => {
    const engine = await setup();
    fireEvent.click(screen.getByRole("radio", { name: "Remove it" }));
    await settle();
    expect(calendarSettingsSection.get(engine).doneTasks).toBe("remove");
    expect(row("done-tasks").getByText("Saved")).toBeTruthy();
    expect(row("default-reminder").queryByText("Saved")).toBeNull();
  });

  it("stores the default reminder, and the calendar default again as null", async () => {
    const engine = await setup();
    const select = screen.getByRole("combobox", { name: "Default reminder" });
    fireEvent.change(select, { target: { value: "10" } });
    await settle();
    expect(calendarSettingsSection.get(engine).defaultReminders).toEqual([{ minutes: 10, method: "popup" }]);
    expect(row("default-reminder").getByText("Saved")).toBeTruthy();
    fireEvent.change(select, { target: { value: "default" } });
    await settle();
    expect(calendarSettingsSection.get(engine).defaultReminders).toBeNull();
  });

  it("without calendars or a connection, says when the calendars and the status come", async () => {
    await setup();
    expect(row("default-calendar").getByText("Listed once Google is connected.")).toBeTruthy();
    expect(row("calendar-sync").getByText("Not available offline. Changes above sync when you’re back.")).toBeTruthy();
    expect((row("calendar-sync").getByRole("button", { name: "Sync now" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
