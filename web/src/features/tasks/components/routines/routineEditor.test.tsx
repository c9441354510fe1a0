// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { setUndoToaster } from "../../../../core/data/undo";
import { manualClock, openTestEngine } from "../../testing/engine";
import { clearScopeQueue } from "../../model/detail/scopeQueue";
import { normalizeRule } from "../../model/recurrence";
import { closeRoutineEditor, openRoutineEditor, type RoutineEditorRequest } from "../../model/routineEditor/requests";
import { createRoutine, liveRoutine, liveRoutines, occurrenceId, resolveTask } from "../../model/routines";
import { createSubtask, createTask } from "../../model/writes/create";
import { NO_CALENDAR } from "../../model/records/calendarTarget";
import { ScopeDialog } from "../detail/ScopeDialog";
import { RoutineEditorHost } from "./RoutineEditor";

// A Wednesday.
const NOW = new Date(2025, 0, 8, 12, 0).getTime();
let toasts: string[] = [];

beforeEach(() => {
  toasts = [];
  clearScopeQueue();
  setUndoToaster((r) => {
    toasts.push(r.title);
    return { dismiss: () => undefined, isShown: () => true };
  });
});
afterEach(() => {
  act(() => closeRoutineEditor());
  cleanup();
  setUndoToaster(null);
});

async function engineAt() {
  return openTestEngine({ now: manualClock(NOW).now });
}

function open(engine: RecordEngine, request: RoutineEditorRequest) {
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <RoutineEditorHost />
        <ScopeDialog />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
  act(() => openRoutineEditor(request));
}

const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;
const combo = (name: string) => screen.getByRole("combobox", { name }) as HTMLSelectElement;

describe("the routine editor", () => {
  it("adds a new routine: weekly on today's weekday, and only once it has a name", async () => {
    const engine = await engineAt();
    open(engine, { kind: "new" });
    expect(screen.getByRole("heading", { name: "New routine" })).toBeTruthy();
    expect(button("Add routine").disabled).toBe(true);
    expect(button("Wednesday").getAttribute("aria-pressed")).toBe("true");
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: "Run" } });
    fireEvent.click(button("Friday"));
    expect([...combo("Calendar").options].map((o) => o.text)).toEqual(["The project’s (or default)", "Don’t add to calendar"]);
    fireEvent.change(combo("Calendar"), { target: { value: combo("Calendar").options[1]!.value } });
    fireEvent.change(combo("Ends"), { target: { value: "count" } });
    expect((screen.getByRole("spinbutton", { name: "How many times" }) as HTMLInputElement).value).toBe("10");
    await act(async () => {
      fireEvent.click(button("Add routine"));
    });
    const [routine] = liveRoutines(engine);
    expect(routine).toMatchObject({ title: "Run", startDate: "2025-01-08", time: "09:00", duration: 30, anchor: "due" });
    expect(routine!.rule).toEqual({ freq: "weekly", interval: 1, byday: ["WE", "FR"], count: 10 });
    expect(routine!.calendarId).toBe(NO_CALENDAR);
    expect(toasts).toEqual(["Routine added"]);
    expect(screen.queryByRole("heading", { name: "New routine" })).toBeNull();
  });

  it("switching to monthly offers the start's day, or its ordinal weekday", async () => {
    const engine = await engineAt();
    open(engine, { kind: "new" });
    fireEvent.change(combo("Repeats"), { target: { value: "monthly" } });
    expect([...combo("Monthly on").options].map((o) => o.text)).toEqual(["On day 8", "On the 2nd Wednesday"]);
  });

  it("an edit that changes nothing cannot be saved; a change saves for all occurrences", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-08");
    open(engine, { kind: "edit", routineId: rid });
    expect(button("Save").disabled).toBe(true);
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: " Stretch " } });
    expect(button("Save").disabled).toBe(true);
    fireEvent.change(combo("Priority"), { target: { value: "1" } });
    await act(async () => {
      fireEvent.click(button("Save"));
    });
    expect(liveRoutine(engine, rid)!.priority).toBe(1);
    expect(toasts[0]).toMatch(/^Routine changed/);
  });

  it("a checklist edit opened from an occurrence offers only the series scopes", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-08");
    open(engine, { kind: "edit", routineId: rid, occurrenceId: occurrenceId(rid, "2025-01-08") });
    fireEvent.change(screen.getByRole("textbox", { name: "Add an item…" }), { target: { value: "Mat" } });
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Add an item…" }), { key: "Enter" });
    expect(screen.getByRole("textbox", { name: "Checklist item 1" })).toBeTruthy();
    await act(async () => {
      fireEvent.click(button("Save"));
    });
    expect(screen.getByText("Change which occurrences?")).toBeTruthy();
    expect(button(/^This occurrence/).disabled).toBe(true);
    await act(async () => {
      fireEvent.click(button("All occurrences"));
    });
    expect(liveRoutine(engine, rid)!.subtasks).toEqual([{ title: "Mat" }]);
  });

  it("makes a task a routine, keeping its title and starting on its date", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Water plants", projectId: null, due: "2025-01-10", dueTime: "18:00" });
    open(engine, { kind: "fromTask", taskId: id });
    expect(screen.queryByRole("textbox", { name: "Name" })).toBeNull();
    expect(button("Friday").getAttribute("aria-pressed")).toBe("true");
    await act(async () => {
      fireEvent.click(button("Make it a routine"));
    });
    const [routine] = liveRoutines(engine);
    expect(routine).toMatchObject({ title: "Water plants", startDate: "2025-01-10", time: "18:00" });
    expect(toasts).toEqual(["Now a routine"]);
  });

  it("a task made a routine keeps its subtasks as the checklist, as the editor shows it", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Clean house", projectId: null, due: "2025-01-10" });
    const parent = resolveTask(engine, id)!;
    await createSubtask(engine, parent, { title: "Vacuum", effort: "s" });
    await createSubtask(engine, parent, { title: "Dust" });
    await createSubtask(engine, parent, { title: "Mop" });
    open(engine, { kind: "fromTask", taskId: id });
    const items = () => [1, 2, 3, 4].map((n) => screen.queryByRole("textbox", { name: `Checklist item ${n}` }) as HTMLInputElement | null).filter((i) => i !== null).map((i) => i.value);
    expect(items()).toEqual(["Vacuum", "Dust", "Mop"]);
    fireEvent.click(button("Remove “Mop”"));
    await act(async () => {
      fireEvent.click(button("Make it a routine"));
    });
    const [routine] = liveRoutines(engine);
    expect(routine!.subtasks).toEqual([{ title: "Vacuum", effort: "s" }, { title: "Dust" }]);
  });

  it("a duplicate starts as a copy and adds a second routine", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Read", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-08");
    open(engine, { kind: "duplicate", routineId: rid });
    expect((screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("Read (copy)");
    await act(async () => {
      fireEvent.click(button("Add copy"));
    });
    expect(liveRoutines(engine).map((r) => r.title).sort()).toEqual(["Read", "Read (copy)"]);
  });
});
