// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { setUndoToaster } from "../../../../core/data/undo";
import { manualClock, openTestEngine } from "../../testing/engine";
import { normalizeRule } from "../../model/recurrence";
import { createRoutine, occurrenceId, resolveTask } from "../../model/routines";
import { createTask } from "../../model/writes/create";
import { blocksOfTask } from "../../model/blocks/block";
import { clearScopeQueue } from "../../model/detail/scopeQueue";
import { parkDraft } from "../../model/detail/drafts";
import { ScopeDialog } from "./ScopeDialog";
import { TaskDetail } from "./TaskDetail";
import { TaskSheet } from "./TaskSheet";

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
  const clock = manualClock(NOW);
  return openTestEngine({ now: clock.now });
}

function show(engine: RecordEngine, ui: React.ReactNode) {
  return render(
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        {ui}
        <ScopeDialog />
      </MemoryRouter>
    </EngineContext.Provider>,
  );
}

const nameBox = () => screen.getByRole("textbox", { name: "Task name" }) as HTMLInputElement;

describe("the task detail", () => {
  it("renames on blur, and not on every key", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Call", projectId: null });
    show(engine, <TaskDetail id={id} variant="page" onOpen={() => undefined} />);
    fireEvent.focus(nameBox());
    fireEvent.change(nameBox(), { target: { value: "Call Ann" } });
    expect(resolveTask(engine, id)!.title).toBe("Call");
    await act(async () => {
      fireEvent.blur(nameBox());
    });
    expect(resolveTask(engine, id)!.title).toBe("Call Ann");
  });

  it("opens a virtual occurrence without writing, and asks the scope before storing a rename", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    const occ = occurrenceId(rid, "2025-01-10");
    show(engine, <TaskDetail id={occ} variant="page" onOpen={() => undefined} />);
    expect(nameBox().value).toBe("Stretch");
    expect(engine.get("task", occ)).toBeUndefined();
    fireEvent.focus(nameBox());
    fireEvent.change(nameBox(), { target: { value: "Stretch more" } });
    await act(async () => {
      fireEvent.keyDown(nameBox(), { key: "Enter" });
    });
    expect(engine.get("task", occ)).toBeUndefined();
    expect(screen.getByText("Change which occurrences?")).toBeTruthy();
    expect(screen.getByText("Name → “Stretch more” · Stretch")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: /^This occurrence/ }));
    });
    expect(resolveTask(engine, occ)!.title).toBe("Stretch more");
    expect(screen.queryByText("Change which occurrences?")).toBeNull();
  });

  it("a priority select on an occurrence waits for Enter before it asks", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    show(engine, <TaskDetail id={occurrenceId(rid, "2025-01-10")} variant="page" onOpen={() => undefined} />);
    const select = screen.getByRole("combobox", { name: "Priority" });
    fireEvent.change(select, { target: { value: "2" } });
    fireEvent.change(select, { target: { value: "1" } });
    expect(screen.queryByText("Change which occurrences?")).toBeNull();
    fireEvent.keyDown(select, { key: "Enter" });
    expect(screen.getByText("Priority → P1 · Stretch")).toBeTruthy();
  });

  it("saves a parked draft on mount", async () => {
    const engine = await engineAt();
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, "2025-01-10");
    const occ = occurrenceId(rid, "2025-01-10");
    parkDraft(`${occ}.description`, "Slowly");
    await act(async () => {
      show(engine, <TaskDetail id={occ} variant="page" onOpen={() => undefined} />);
    });
    // An occurrence's edit still asks which occurrences it concerns.
    expect(screen.getByText("Description changed · Stretch")).toBeTruthy();
    expect(localStorage.getItem("hollyvane.ticket.drafts")).toBeNull();
  });

  it("says when the task is missing or in the trash", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Old", projectId: null });
    await engine.set("task", id, { deleted_at: NOW });
    show(engine, <TaskDetail id={id} variant="page" onOpen={() => undefined} />);
    expect(screen.getByText("This task is in the trash")).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Restore it" }));
    });
    expect(nameBox().value).toBe("Old");
    cleanup();
    show(engine, <TaskDetail id="nope" variant="page" onOpen={() => undefined} />);
    expect(screen.getByText("This task isn’t here")).toBeTruthy();
  });
});

describe("the Time section", () => {
  it("adds a Plan ahead block from the next quarter hour for an hour", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Write", projectId: null });
    show(engine, <TaskDetail id={id} variant="page" onOpen={() => undefined} />);
    expect(screen.getByText("No blocks yet")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add block" }));
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Add" }));
    });
    const blocks = blocksOfTask(engine, id, null);
    expect(blocks.map((b) => [b.date, b.time, b.duration])).toEqual([["2025-01-10", "12:00", 60]]);
    expect(toasts).toEqual(["Block added"]);
    expect(screen.getByText(/1 block$/)).toBeTruthy();
  });

  it("refuses a Worked earlier block that hasn't finished", async () => {
    const engine = await engineAt();
    const id = await createTask(engine, { title: "Write", projectId: null });
    show(engine, <TaskDetail id={id} variant="page" onOpen={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Add block" }));
    fireEvent.click(screen.getByRole("radio", { name: "Worked earlier" }));
    expect(screen.getByRole("button", { name: "Add" }).hasAttribute("disabled")).toBe(false);
    fireEvent.change(screen.getByRole("spinbutton"), { target: { value: "45" } });
    expect(screen.getByText("That hasn’t finished yet: end it by now, or use Plan ahead.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Add" }).hasAttribute("disabled")).toBe(true);
  });
});

describe("the task sheet", () => {
  it("steps through the page's rows with J and K and returns focus on close", async () => {
    Element.prototype.scrollIntoView ??= () => undefined;
    const engine = await engineAt();
    const a = await createTask(engine, { title: "A", projectId: null });
    const b = await createTask(engine, { title: "B", projectId: null });
    function Page() {
      const [open, setOpen] = useState<string | null>(a);
      return (
        <>
          <ul>
            <li tabIndex={-1} data-task-row={a}>
              A
            </li>
            <li tabIndex={-1} data-task-row={b}>
              B
            </li>
          </ul>
          {open && <TaskSheet id={open} onOpen={setOpen} onOpenPage={() => undefined} onClose={() => setOpen(null)} />}
        </>
      );
    }
    show(engine, <Page />);
    const sheet = () => screen.getByRole("dialog", { name: "Task" }).querySelector(".task-sheet")!;
    expect(sheet().textContent).toContain("Inbox");
    fireEvent.keyDown(sheet(), { key: "j" });
    expect(nameBox().value).toBe("B");
    fireEvent.keyDown(sheet(), { key: "j" });
    expect(nameBox().value).toBe("B");
    fireEvent.keyDown(sheet(), { key: "k" });
    expect(nameBox().value).toBe("A");
    fireEvent.keyDown(sheet(), { key: "j" });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Close" }));
    });
    expect(screen.queryByRole("dialog", { name: "Task" })).toBeNull();
    await act(async () => {
      await new Promise((r) => requestAnimationFrame(() => r(undefined)));
    });
    expect(document.activeElement?.getAttribute("data-task-row")).toBe(b);
  });

  it("Mod+Enter completes the shown task and Mod+Shift+F opens its page", async () => {
    const engine = await engineAt();
    const a = await createTask(engine, { title: "A", projectId: null });
    const pages: string[] = [];
    show(engine, <TaskSheet id={a} onOpen={() => undefined} onOpenPage={(id) => pages.push(id)} onClose={() => undefined} />);
    const sheet = screen.getByRole("dialog", { name: "Task" });
    await act(async () => {
      fireEvent.keyDown(sheet, { key: "Enter", code: "Enter", ctrlKey: true });
    });
    expect(engine.get("task", a)!.fields.done).toBe(true);
    // A modifier chord works from a text field too.
    fireEvent.keyDown(nameBox(), { key: "F", code: "KeyF", ctrlKey: true, shiftKey: true });
    expect(pages).toEqual([a]);
  });

  it("d in the sheet opens the date picker, but not while typing", async () => {
    const engine = await engineAt();
    const a = await createTask(engine, { title: "A", projectId: null });
    show(engine, <TaskSheet id={a} onOpen={() => undefined} onOpenPage={() => undefined} onClose={() => undefined} />);
    fireEvent.focus(nameBox());
    fireEvent.keyDown(nameBox(), { key: "d" });
    expect(screen.queryByRole("dialog", { name: "Schedule" })).toBeNull();
    fireEvent.keyDown(screen.getByRole("dialog", { name: "Task" }).querySelector(".task-sheet")!, { key: "d" });
    expect(screen.getByRole("dialog", { name: "Schedule" })).toBeTruthy();
  });
});
