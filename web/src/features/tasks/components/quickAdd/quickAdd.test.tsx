// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import { setUndoToaster, type ToastRequest } from "../../../../core/data/undo";
import type { RecordEngine } from "../../../../core/data/engine";
import { manualClock, openTestEngine } from "../../testing/engine";
import { liveTasks } from "../../model/records/queries";
import { createProject } from "../../model/writes/projects";
import { NewTaskDialog } from "./NewTaskDialog";
import { useState } from "react";
import { MemoryRouter } from "react-router";
import { AddBox } from "./AddBox";
import { setTaskFramePort, type NewProjectRequest } from "../framePort";
import { NewProjectDialog } from "../projects/ProjectDialogs";

// Wednesday 2025-06-11, 15:00 on the device's clock.
const NOW = new Date(2025, 5, 11, 15, 0).getTime();
let toasts: ToastRequest[] = [];

beforeEach(() => {
  toasts = [];
  setUndoToaster((r) => {
    toasts.push(r);
    return { dismiss: () => undefined, isShown: () => true };
  });
});
afterEach(() => {
  cleanup();
  setUndoToaster(null);
});

function show(engine: RecordEngine, onClose: () => void = () => undefined) {
  render(
    <EngineContext.Provider value={engine}>
      <NewTaskDialog context={{}} onClose={onClose} />
    </EngineContext.Provider>,
  );
  return screen.getByRole("combobox", { name: "Task" }) as HTMLInputElement;
}

describe("the New task dialog", () => {
  it("keeps a chip's words as text, adds with Enter and says where it went", async () => {
    const engine = await openTestEngine({ now: manualClock(NOW).now });
    let closed = 0;
    const field = show(engine, () => closed++);
    fireEvent.change(field, { target: { value: "Lunch tomorrow p2" } });
    expect(screen.getByText("Tomorrow")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Keep “Tomorrow” as text" }));
    expect(screen.queryByText("Tomorrow")).toBeNull();
    await act(async () => {
      fireEvent.keyDown(field, { key: "Enter" });
    });
    expect(liveTasks(engine).map((t) => [t.title, t.due, t.priority])).toEqual([["Lunch tomorrow", null, 2]]);
    expect(closed).toBe(1);
    expect(toasts.map((t) => [t.title, t.description, t.action?.label])).toEqual([["Task added", "Lunch tomorrow — Inbox", "Open"]]);
  });

  it("adds another with Shift+Enter, quietly, and starts afresh", async () => {
    const engine = await openTestEngine({ now: manualClock(NOW).now });
    let closed = 0;
    const field = show(engine, () => closed++);
    fireEvent.change(field, { target: { value: "One tomorrow" } });
    fireEvent.click(screen.getByRole("button", { name: "Keep “Tomorrow” as text" }));
    await act(async () => {
      fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    });
    expect(field.value).toBe("");
    fireEvent.change(field, { target: { value: "Two tomorrow" } });
    expect(screen.getByText("Tomorrow")).toBeTruthy();
    expect(closed).toBe(0);
    expect(toasts).toEqual([]);
    expect((screen.getByRole("button", { name: "Add task" }) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.change(field, { target: { value: "tomorrow" } });
    expect((screen.getByRole("button", { name: "Add task" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("completes a project after # with Tab, quoting a name with spaces", async () => {
    const engine = await openTestEngine({ now: manualClock(NOW).now });
    await createProject(engine, "Family");
    await createProject(engine, "Home improvement");
    const field = show(engine);
    fireEvent.change(field, { target: { value: "Fix door #ho", selectionStart: 12 } });
    field.setSelectionRange(12, 12);
    fireEvent.select(field);
    expect(screen.getByRole("option", { name: "Home improvement" })).toBeTruthy();
    fireEvent.keyDown(field, { key: "Tab" });
    expect(field.value).toBe('Fix door #"Home improvement" ');
    expect(screen.getByText("#Home improvement")).toBeTruthy();
  });
});

describe("creating a missing project from the add box", () => {
  it("gives the focus back to the box, now with the new project's chip", async () => {
    const engine = await openTestEngine({ now: manualClock(NOW).now });
    let request: NewProjectRequest | null = null;
    let rerender = () => undefined as void;
    const undo = setTaskFramePort({
      openNewProject: (r) => {
        request = r;
        rerender();
      },
    });
    function Host() {
      const [, setTick] = useState(0);
      rerender = () => setTick((n) => n + 1);
      return (
        <>
          <AddBox view="inbox" context={{ projectId: null }} />
          {request && <NewProjectDialog {...request} onClose={() => ((request = null), rerender())} />}
        </>
      );
    }
    render(
      <EngineContext.Provider value={engine}>
        <MemoryRouter>
          <Host />
        </MemoryRouter>
      </EngineContext.Provider>,
    );
    const box = screen.getByRole("combobox", { name: "Add a task" });
    fireEvent.change(box, { target: { value: "Read #Books" } });
    fireEvent.click(screen.getByRole("button", { name: "Create it" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Create project" }));
      await new Promise((r) => setTimeout(r, 10));
    });
    expect(document.activeElement).toBe(box);
    expect(screen.queryByRole("button", { name: "Create it" })).toBeNull();
    undo();
  });
});
