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
import { liveTask } from "../../model/records/queries";
import { createRoutine, occurrenceId, resolveTask } from "../../model/routines";
import { liveTaskTree } from "../../model/liveTree";
import { completeTask } from "../../model/writes/completion";
import { createSubtask, createTask } from "../../model/writes/create";
import { createProject } from "../../model/writes/projects";
import { ScopeDialog } from "./ScopeDialog";
import { TaskDetail } from "./TaskDetail";

const NOW = new Date(2025, 0, 10, 12, 0).getTime();
let toasts: string[] = [];

beforeEach(() => {
  toasts = [];
  clearScopeQueue();
  localStorage.clear();
  setUndoToaster((r) => {
    toasts.push(r.title);
    return { dismiss: () => undefined, isShown: () => true };
  });
});
afterEach(() => {
  cleanup();
  setUndoToaster(null);
});

async function engineAt() {
  return openTestEngine({ now: manualClock(NOW).now });
}

function show(engine: RecordEngine, id: string, onOpen: (id: string) => void = () => undefined) {
  return render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <TaskDetail id={id} variant="page" onOpen={onOpen} />
        <ScopeDialog />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
}

const select = (name: string) => screen.getByRole("combobox", { name }) as HTMLSelectElement;

describe("the detail's properties", () => {
  it("moves the task between its board's columns, completing it in the done column", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Draft", projectId: null });
    show(engine, id);
    expect([...select("Status").options].map((o) => o.text)).toEqual(["To do", "In progress", "Done"]);
    await act(async () => {
      fireEvent.change(select("Status"), { target: { value: "inbox-done" } });
    });
    expect(liveTask(engine, id)).toMatchObject({ done: true, status: "inbox-done" });
    expect(toasts).toContain("Moved to Done");
    expect(select("Status").value).toBe("inbox-done");
  });

  it("shows the estimate only with a duration, and takes a custom length within 1..1440", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Read", projectId: null });
    show(engine, id);
    expect(screen.queryByRole("combobox", { name: "Estimate" })).toBeNull();
    await act(async () => {
      await engine.set("task", id, { duration: 45 });
    });
    expect(select("Estimate").value).toBe("45");
    fireEvent.change(select("Estimate"), { target: { value: "custom" } });
    const minutes = screen.getByRole("spinbutton", { name: "Estimate in minutes" });
    for (const [typed, stored] of [
      ["2000", 45],
      ["50", 50],
    ] as const) {
      fireEvent.change(minutes, { target: { value: typed } });
      await act(async () => {
        fireEvent.blur(minutes);
      });
      expect(liveTask(engine, id)!.duration).toBe(stored);
    }
  });

  it("shows held optional properties, and all of them after the toggle, remembered per device", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Call", projectId: null });
    await engine.set("task", id, { frog: true });
    const view = show(engine, id);
    expect(screen.getByRole("switch", { name: "🐸 the one you’re dreading" })).toBeTruthy();
    expect(screen.queryByRole("textbox", { name: "Start date" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "3 more: parent, start date, calendar" }));
    expect(screen.getByRole("button", { name: "Make subtask of…" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Fewer fields" })).toBeTruthy();
    view.unmount();
    show(engine, id);
    expect(screen.getByRole("button", { name: "Fewer fields" })).toBeTruthy();
  });

  it("picks a parent among matching open tasks, never a descendant, and moves it out again", async () => {
    const engine = await engineAt();
    const home = await createTask(engine, { title: "Home chores", projectId: null });
    const me = await createTask(engine, { title: "Paint", projectId: null });
    await createSubtask(engine, liveTask(engine, me)!, { title: "Home paint colours" });
    localStorage.clear();
    show(engine, me);
    fireEvent.click(screen.getByRole("button", { name: /more:/ }));
    fireEvent.click(screen.getByRole("button", { name: "Make subtask of…" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Find the parent task…" }), { target: { value: "home" } });
    const options = [...screen.getByRole("listbox", { name: "Parent tasks to pick" }).querySelectorAll("li")].map((li) => li.textContent);
    expect(options).toEqual(["Home choresInbox"]);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: /Home chores/ }));
    });
    expect(liveTask(engine, me)!.parentId).toBe(home);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Move out" }));
    });
    expect(liveTask(engine, me)!.parentId).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Make subtask of…" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Find the parent task…" }), { target: { value: "zzz" } });
    expect(screen.getByText("No matching open tasks.")).toBeTruthy();
  });

  it("an occurrence shows its routine, its own date, skip, and the routine's record", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    const yesterday = occurrenceId(rid, "2025-01-09");
    const occ = occurrenceId(rid, "2025-01-10");
    const opened: string[] = [];
    show(engine, occ, (id) => opened.push(id));
    expect(screen.getByText("Part of Stretch")).toBeTruthy();
    expect(screen.getByText(/^This one: /)).toBeTruthy();
    expect(screen.queryByText(/^Done \d+ time/)).toBeNull();
    await act(async () => {
      const past = resolveTask(engine, yesterday)!;
      await completeTask(engine, past);
    });
    expect(screen.getByText("Done 1 time")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Skip this one" }));
    });
    expect(resolveTask(engine, occ)!.skipped).toBe(true);
  });
});

describe("the detail's switches and choices", () => {
  it("turning the frog off stores null, not false", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Taxes", projectId: null });
    await engine.set("task", id, { frog: true });
    show(engine, id);
    await act(async () => {
      fireEvent.click(screen.getByRole("switch", { name: "🐸 the one you’re dreading" }));
    });
    expect(engine.get("task", id)!.fields.frog).toBeNull();
  });

  it("on an open occurrence, arrowing through the sizes asks nothing until Enter", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    show(engine, occurrenceId(rid, "2025-01-10"));
    const unsized = screen.getByRole("radio", { name: "–" });
    unsized.focus();
    fireEvent.keyDown(unsized, { key: "ArrowRight" });
    fireEvent.keyDown(document.activeElement!, { key: "ArrowRight" });
    expect(screen.queryByRole("dialog", { name: "Change which occurrences?" })).toBeNull();
    expect(screen.getByRole("radio", { name: "M" }).getAttribute("aria-checked")).toBe("true");
    await act(async () => {
      fireEvent.click(document.activeElement!);
    });
    expect(screen.getByRole("dialog", { name: "Change which occurrences?" }).textContent).toContain("Size → M");
  });
});

describe("the detail's history", () => {
  it("a task with older completion records lists them with what they were due", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Water", projectId: null });
    show(engine, id);
    expect(screen.queryByText(/^Completed/)).toBeNull();
    await act(async () => {
      await engine.set("completion", "c1", { task_id: id, done_at: new Date(2025, 0, 3, 9).getTime(), due: "2025-01-02" });
      await engine.set("completion", "c2", { task_id: id, done_at: new Date(2025, 0, 6, 9).getTime(), due: null });
    });
    expect(screen.getByText("Completed 2 times")).toBeTruthy();
    const lines = [...screen.getByRole("region", { name: "History" }).querySelectorAll("li")].map((li) => li.textContent);
    expect(lines).toHaveLength(2);
    expect(lines[1]).toMatch(/due /);
    expect(lines[0]).not.toMatch(/due /);
  });
});

describe("the detail's subtasks", () => {
  const rowTitles = () => [...document.querySelectorAll(".task-subtasks__row .task-subtasks__title")].map((b) => b.textContent);

  it("adds a subtask from quick-add text in the parent's project, with its hints but no project hint", async () => {
    const engine = await engineAt();
    const home = await createProject(engine, "Home");
    await createProject(engine, "Work");
    const parent = await createTask(engine, { title: "Paint", projectId: home });
    show(engine, parent);
    const box = screen.getByRole("textbox", { name: "Add subtask" });
    fireEvent.change(box, { target: { value: "Buy brushes tomorrow p1 #Work every day" } });
    const hints = [...screen.getByLabelText("Understood").children].map((c) => c.textContent);
    expect(hints).toEqual(["Tomorrow", "P1"]);
    await act(async () => {
      fireEvent.keyDown(box, { key: "Enter" });
    });
    const tree = liveTaskTree(engine);
    const [child] = tree.children(parent);
    expect(child).toMatchObject({ title: "Buy brushes every day", due: "2025-01-11", priority: 1, projectId: home, parentId: parent });
    expect(child!.routineId).toBeNull();
  });

  it("reorders subtasks by dragging one onto another's place", async () => {
    const engine = await engineAt();
    const parent = await createTask(engine, { title: "Trip", projectId: null });
    for (const title of ["A", "B", "C"]) await createSubtask(engine, liveTask(engine, parent)!, { title });
    show(engine, parent);
    expect(rowTitles()).toEqual(["A", "B", "C"]);
    const rows = () => [...document.querySelectorAll<HTMLElement>(".task-subtasks__row")];
    const dataTransfer = { setData: () => undefined, effectAllowed: "" };
    fireEvent.dragStart(rows()[2]!, { dataTransfer });
    fireEvent.dragOver(rows()[0]!, { dataTransfer });
    await act(async () => {
      fireEvent.drop(rows()[0]!, { dataTransfer });
    });
    expect(rowTitles()).toEqual(["C", "A", "B"]);
  });
});
