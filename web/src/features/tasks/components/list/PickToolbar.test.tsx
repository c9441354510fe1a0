// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import { setUndoToaster } from "../../../../core/data/undo";
import { picks } from "../../model/lists/pickSet";
import { liveTask } from "../../model/records/queries";
import { createTask } from "../../model/writes/create";
import { openTestEngine } from "../../testing/engine";
import { PickToolbar } from "./PickToolbar";

afterEach(() => {
  cleanup();
  picks.clear();
  setUndoToaster(null);
});

it("offers No date for the picked tasks and clears their dates in one change", async () => {
  Element.prototype.scrollIntoView ??= () => undefined;
  const engine = await openTestEngine();
  const a = await createTask(engine, { title: "A", projectId: null, due: "2025-01-12" });
  const b = await createTask(engine, { title: "B", projectId: null });
  const toasts: string[] = [];
  setUndoToaster((r) => {
    toasts.push(r.title);
    return { dismiss: () => undefined, isShown: () => true };
  });
  picks.add([a, b], a);
  render(
    <EngineContext.Provider value={engine}>
      <PickToolbar today="2025-01-10" now="12:00" />
    </EngineContext.Provider>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Date" }));
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name: "No date" }));
  });
  expect(liveTask(engine, a)!.due).toBeNull();
  expect(toasts).toEqual(["Dates removed · 2 tasks"]);
});
