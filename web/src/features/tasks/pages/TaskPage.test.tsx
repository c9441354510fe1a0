// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, expect, it } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { setUndoToaster, type RecordEngine } from "../../../core/data";
import { openTestEngine } from "../testing/engine";
import { createTask } from "../model/writes/create";
import { engineToday } from "../model/engineAccess";
import { normalizeRule } from "../model/recurrence";
import { createRoutine, occurrenceId } from "../model/routines";
import "..";
import TaskPage, { hasAppHistory } from "./TaskPage";

afterEach(() => {
  cleanup();
  setUndoToaster(null);
});

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function show(engine: RecordEngine, entries: string[]) {
  render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
        <Routes>
          <Route path="/task/:id" element={<TaskPage />} />
          <Route path="*" element={null} />
        </Routes>
        <Where />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
}

it("toggles the task's completion with Mod+Enter, offering undo", async () => {
  const engine = await openTestEngine();
  const id = await createTask(engine, { title: "Buy seeds", projectId: null });
  const toasts: string[] = [];
  setUndoToaster((r) => {
    toasts.push(r.title);
    return { dismiss: () => undefined, isShown: () => true };
  });
  show(engine, [`/task/${id}`]);
  expect((screen.getByRole("textbox", { name: "Task name" }) as HTMLInputElement).value).toBe("Buy seeds");
  await act(async () => {
    fireEvent.keyDown(document.body, { key: "Enter", code: "Enter", ctrlKey: true });
  });
  expect(engine.get("task", id)!.fields.done).toBe(true);
  await act(async () => {
    fireEvent.keyDown(document.body, { key: "Enter", code: "Enter", ctrlKey: true });
  });
  expect(engine.get("task", id)!.fields.done).toBe(false);
  expect(toasts).toEqual(["Task completed", "Task reopened"]);
});

it("completes with Mod+Enter as a row does: a frog is eaten, an occurrence names the next one", async () => {
  const engine = await openTestEngine();
  const frog = await createTask(engine, { title: "Taxes", projectId: null });
  await engine.set("task", frog, { frog: true });
  const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: engineToday(engine) }, engineToday(engine));
  const toasts: string[] = [];
  setUndoToaster((r) => {
    toasts.push(r.title);
    return { dismiss: () => undefined, isShown: () => true };
  });
  for (const id of [frog, occurrenceId(rid, engineToday(engine))]) {
    show(engine, [`/task/${id}`]);
    await act(async () => {
      fireEvent.keyDown(document.body, { key: "Enter", code: "Enter", ctrlKey: true });
    });
    cleanup();
  }
  expect(toasts[0]).toBe("Frog eaten!");
  expect(toasts[1]).toMatch(/^Done — next /);
});

it("goes back to Today when the page was opened directly", async () => {
  const engine = await openTestEngine();
  show(engine, ["/task/unknown"]);
  expect(screen.getByText("This task isn’t here")).toBeTruthy();
  fireEvent.click(screen.getByRole("button", { name: "Back" }));
  expect(screen.getByTestId("where").textContent).toBe("/today");
});

it("reads the router's history index", () => {
  expect([hasAppHistory({ idx: 2 }), hasAppHistory({ idx: 0 }), hasAppHistory(null), hasAppHistory({ idx: "1" })]).toEqual([true, false, false, false]);
});
