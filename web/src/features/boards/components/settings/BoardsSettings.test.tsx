// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../../core/data/engine";
import { setUndoToaster, type ToastRequest } from "../../../../core/data/undo";
import { DEVICE, MemoryStore } from "../../../../core/data/testSupport";
import { EngineContext } from "../../../../bindings/engineContext";
import { adhdSection } from "../../../progress";
import { boardColumns } from "../../../tasks";
import { InSettings, type RowTarget } from "../../../settings/testing";
import { boardSettingsSection } from "../../model/settings";
import BoardsSettings from "./BoardsSettings";
import { boardsInSettings } from "./boardsInSettings";

const settle = () => act(() => new Promise((r) => setTimeout(r, 300)));
const row = (id: string) => within(document.getElementById(`settings-${id}`)!);
const names = (engine: RecordEngine) => boardSettingsSection.get(engine).defaultColumns.map((c) => `${c.name}:${c.kind}`);

async function setup(target: RowTarget = { id: null, serial: "" }) {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  render(
    <EngineContext.Provider value={engine}>
      <InSettings sections={[boardsInSettings]} target={target}>
        <BoardsSettings />
      </InSettings>
    </EngineContext.Provider>,
  );
  if (target.id === null) fireEvent.click(screen.getByRole("button", { name: "More options" }));
  return engine;
}
const checked = (id: string) => row(id).getAllByRole("radio").filter((r) => r.getAttribute("aria-checked") === "true").map((r) => r.textContent);

afterEach(cleanup);

describe("Boards settings", () => {
  it("stores the card fields in their fixed order and marks the row Saved", async () => {
    const engine = await setup();
    expect(row("card-fields").queryByText("Saved")).toBeNull();
    fireEvent.click(screen.getByRole("checkbox", { name: "Priority" }));
    await settle();
    expect(boardSettingsSection.get(engine).cardFields).not.toContain("priority");
    expect(row("card-fields").getByText("Saved")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: "Priority" }));
    await settle();
    expect(boardSettingsSection.get(engine).cardFields[0]).toBe("priority");
  });

  it("saves a name when the field is left and never stores a blank one", async () => {
    const engine = await setup();
    const first = screen.getByRole("textbox", { name: "Column 1 name" });
    fireEvent.change(first, { target: { value: "  Later  " } });
    expect(names(engine)).toEqual(["To do:todo", "In progress:doing", "Done:done"]);
    fireEvent.blur(first);
    await settle();
    expect(names(engine)).toEqual(["Later:todo", "In progress:doing", "Done:done"]);
    expect(row("default-columns").getByText("Saved")).toBeTruthy();
    fireEvent.change(first, { target: { value: "   " } });
    fireEvent.blur(first);
    await settle();
    expect(names(engine)[0]).toBe("Later:todo");
    expect((first as HTMLInputElement).value).toBe("Later");
  });

  it("changes kinds, moves and removes columns, keeping at least one and at most twelve", async () => {
    const engine = await setup();
    fireEvent.change(screen.getByRole("combobox", { name: "Column 2 kind" }), { target: { value: "done" } });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Move Done down" }));
    await settle();
    expect(names(engine)).toEqual(["To do:todo", "In progress:done", "Done:done"]);
    fireEvent.click(screen.getByRole("button", { name: "Move Done up" }));
    await settle();
    expect(names(engine)).toEqual(["To do:todo", "Done:done", "In progress:done"]);
    for (const name of ["Done", "In progress"]) {
      fireEvent.click(screen.getByRole("button", { name: `Remove ${name}` }));
      await settle();
    }
    expect(names(engine)).toEqual(["To do:todo"]);
    expect((screen.getByRole("button", { name: "Remove To do" }) as HTMLButtonElement).disabled).toBe(true);
    const add = screen.getByRole("button", { name: "Add column" }) as HTMLButtonElement;
    for (let i = 0; i < 11; i++) {
      fireEvent.click(add);
      await settle();
    }
    expect(names(engine)).toHaveLength(12);
    expect(names(engine)[11]).toBe("New column:todo");
    expect(add.disabled).toBe(true);
  });

  it("keeps existing boards as they were, then adds the missing columns to them with one undo", async () => {
    const toasts: ToastRequest[] = [];
    setUndoToaster((request) => {
      toasts.push(request);
      return { dismiss: () => undefined, isShown: () => true };
    });
    const engine = await setup();
    expect(screen.queryByRole("button", { name: /Add missing columns/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Add column" }));
    await settle();
    expect(boardColumns(engine, "inbox").map((c) => c.name)).toEqual(["To do", "In progress", "Done"]);
    fireEvent.click(screen.getByRole("button", { name: "Add missing columns to 1 existing board" }));
    await settle();
    expect(boardColumns(engine, "inbox").map((c) => c.name)).toEqual(["To do", "In progress", "Done", "New column"]);
    expect(screen.queryByRole("button", { name: /Add missing columns/ })).toBeNull();
    expect(toasts.map((t) => [t.title, t.description])).toEqual([["Columns added", "to 1 board"]]);
    await act(async () => {
      toasts[0]!.action!.run();
      await new Promise((r) => setTimeout(r, 300));
    });
    setUndoToaster(null);
    expect(boardColumns(engine, "inbox").map((c) => c.name)).toEqual(["To do", "In progress", "Done"]);
  });

  it("resets the default columns to the built-in three", async () => {
    const engine = await setup();
    fireEvent.click(screen.getByRole("button", { name: "Remove Done" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Default columns options" }));
    await act(async () => {
      fireEvent.click(await screen.findByRole("menuitem", { name: /Reset to default/ }));
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(names(engine)).toEqual(["To do:todo", "In progress:doing", "Done:done"]);
  });

  it("sets the work hours a day: Auto, or Custom from 3 in half hours", async () => {
    const engine = await setup();
    const hours = row("work-hours");
    fireEvent.click(hours.getByRole("radio", { name: "Custom" }));
    await settle();
    expect(adhdSection.get(engine).capacityHours).toBe(3);
    fireEvent.change(hours.getByRole("spinbutton", { name: "Work hours a day" }), { target: { value: "6.5" } });
    await settle();
    expect(adhdSection.get(engine).capacityHours).toBe(6.5);
    fireEvent.change(hours.getByRole("spinbutton", { name: "Work hours a day" }), { target: { value: "6.25" } });
    await settle();
    expect(adhdSection.get(engine).capacityHours).toBe(6.5);
    fireEvent.click(hours.getByRole("radio", { name: "Auto" }));
    await settle();
    expect(adhdSection.get(engine).capacityHours).toBe(0);
  });

  it("picks a sprint length in whole weeks, or Custom days from 1 to 365", async () => {
    const engine = await setup();
    const length = () => boardSettingsSection.get(engine).sprintLengthDays;
    expect(checked("sprint-length")).toEqual(["2 wk"]);
    fireEvent.click(row("sprint-length").getByRole("radio", { name: "4 wk" }));
    await settle();
    expect(length()).toBe(28);
    expect(row("sprint-length").getByText("Saved")).toBeTruthy();
    // Custom opens the field on the stored length without changing it.
    fireEvent.click(row("sprint-length").getByRole("radio", { name: "Custom" }));
    await settle();
    const days = row("sprint-length").getByRole("spinbutton", { name: "Sprint length in days" }) as HTMLInputElement;
    expect([days.value, length()]).toEqual(["28", 28]);
    for (const [typed, stored] of [["10", 10], ["0", 10], ["366", 10], ["2.5", 10], ["365", 365], ["1", 1]] as const) {
      fireEvent.change(days, { target: { value: typed } });
      await settle();
      expect(length(), `after typing ${typed}`).toBe(stored);
    }
    // Typing a whole-week length keeps Custom open rather than jumping away from the field.
    fireEvent.change(days, { target: { value: "14" } });
    await settle();
    expect([length(), checked("sprint-length")]).toEqual([14, ["Custom"]]);
    fireEvent.click(row("sprint-length").getByRole("radio", { name: "1 wk" }));
    await settle();
    expect([length(), checked("sprint-length")]).toEqual([7, ["1 wk"]]);
    expect(row("sprint-length").queryByRole("spinbutton")).toBeNull();
  });

  it("shows a stored length that isn't whole weeks as Custom, also when it arrives from elsewhere", async () => {
    const engine = await setup();
    await act(() => boardSettingsSection.set(engine, { sprintLengthDays: 10 }));
    await settle();
    expect(checked("sprint-length")).toEqual(["Custom"]);
    expect((row("sprint-length").getByRole("spinbutton", { name: "Sprint length in days" }) as HTMLInputElement).value).toBe("10");
    await act(() => boardSettingsSection.set(engine, { sprintLengthDays: 21 }));
    await settle();
    expect(checked("sprint-length")).toEqual(["3 wk"]);
  });

  it("stores the start weekday, automatic creation and where unfinished tickets go, each resettable", async () => {
    const engine = await setup();
    const start = row("sprint-start").getByRole("combobox", { name: "Sprints start on" }) as HTMLSelectElement;
    expect([...start.options].map((o) => o.text)).toEqual(["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]);
    expect(start.value).toBe("1");
    fireEvent.change(start, { target: { value: "5" } });
    const auto = row("sprint-auto").getByRole("switch", { name: "Start it automatically when one ends" });
    expect(auto.getAttribute("aria-checked")).toBe("true");
    fireEvent.click(auto);
    expect(checked("sprint-rollover")).toEqual(["Move to next sprint"]);
    fireEvent.click(row("sprint-rollover").getByRole("radio", { name: "Back to backlog" }));
    await settle();
    expect(boardSettingsSection.get(engine)).toMatchObject({ sprintStartWeekday: 5, sprintAutoCreate: false, sprintRollover: "backlog" });
    expect([start.value, auto.getAttribute("aria-checked"), checked("sprint-rollover")]).toEqual(["5", "false", ["Back to backlog"]]);

    fireEvent.click(screen.getByRole("button", { name: "Unfinished tickets options" }));
    await act(async () => {
      fireEvent.click(await screen.findByRole("menuitem", { name: /Reset to default/ }));
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(boardSettingsSection.get(engine)).toMatchObject({ sprintStartWeekday: 5, sprintAutoCreate: false, sprintRollover: "next" });
  });

  it("lands a link to the sprint length on its row: rung and focused", async () => {
    await setup({ id: "sprint-length", serial: "k1" });
    const length = document.getElementById("settings-sprint-length")!;
    expect(length.className).toContain("is-ringing");
    await settle();
    expect(length.contains(document.activeElement)).toBe(true);
    expect(document.activeElement?.textContent).toBe("1 wk");
  });
});
