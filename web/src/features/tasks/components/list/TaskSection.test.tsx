// @vitest-environment jsdom
// The rows of a long list sit in blocks; a row that changes blocks gets a
// new element, and when it had the focus the new element takes it back.
import { act, cleanup, render } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { EngineContext } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { rowBlocks } from "../../../../lib/rowBlocks";
import { buildTaskList } from "../../model/lists/taskList";
import { openTestEngine } from "../../testing/engine";
import { normalizeRule } from "../../model/recurrence";
import { createRoutine, occurrenceId } from "../../model/routines";
import { toggleDone } from "../../model/actions/taskActions";
import { BLOCK_EVERY, TaskRows, type RowContext } from "./TaskSection";

let engine: RecordEngine;
beforeEach(async () => {
  engine = await openTestEngine();
});
afterEach(cleanup);

const TODAY = "2026-06-15";

function context(): RowContext {
  return {
    clock: { now: Date.UTC(2026, 5, 15, 12), today: TODAY, time: "12:00" },
    zone: "UTC",
    blocksOf: () => [],
    projects: new Map(),
    picked: new Set(),
    collapsed: new Set(),
    tabStop: null,
    fine: true,
    touch: false,
    onFold: () => undefined,
    onSheet: () => undefined,
    calendarOf: () => null,
  };
}

function inboxRows() {
  const model = buildTaskList(engine, "inbox", { today: TODAY, now: Date.UTC(2026, 5, 15, 12), zone: "UTC" });
  return model.sections.flatMap((s) => s.rows);
}

function show() {
  const tree = () => (
    <EngineContext.Provider value={engine}>
      <MemoryRouter>
        <TaskRows rows={inboxRows()} context={context()} />
      </MemoryRouter>
    </EngineContext.Provider>
  );
  const view = render(tree());
  return { rerender: () => view.rerender(tree()) };
}

const rowOf = (id: string) => document.querySelector<HTMLElement>(`[data-task-row="${id}"]`)!;

describe("task rows in blocks", () => {
  it("puts every row in a block and keeps the focus on a row that moved to another block", async () => {
    // Tasks in order; find a block, not the first, with a second row: when
    // its first row goes, the second joins the block before it. Where blocks
    // start depends on the rows' (random) ids, so rows are added until one
    // such block exists.
    const ids: string[] = [];
    const add = async () => ids.push(await engine.create("task", { title: `Task ${ids.length}`, order: `a${String(ids.length).padStart(4, "0")}` }));
    const mover = () => rowBlocks(inboxRows(), (r) => r.task.id, BLOCK_EVERY).find((block, i) => i > 0 && block.rows.length >= 2);
    while (ids.length < 120) await add();
    while (ids.length < 2000 && !mover()) await add();
    const rows = inboxRows();
    expect(rows.map((r) => r.task.id)).toEqual(ids);
    const blocks = rowBlocks(rows, (r) => r.task.id, BLOCK_EVERY);
    const block = mover();
    expect(block, "a later block with two rows").toBeDefined();
    const starter = block!.rows[0]!.task.id;
    const follower = block!.rows[1]!.task.id;

    const { rerender } = show();
    await act(async () => new Promise((r) => requestAnimationFrame(() => r(undefined))));
    expect(document.querySelectorAll(".task-list__block")).toHaveLength(blocks.length);
    expect(document.querySelectorAll("[data-task-row]")).toHaveLength(ids.length);

    rowOf(follower).setAttribute("tabindex", "0");
    rowOf(follower).focus();
    const before = rowOf(follower);
    expect(document.activeElement).toBe(before);

    // The block's first row goes: its rows join the block before it.
    await act(async () => {
      await engine.set("task", starter, { deleted_at: Date.UTC(2026, 5, 15) });
    });
    rerender();
    await act(async () => undefined);
    const after = rowOf(follower);
    expect(after).not.toBe(before);
    expect(document.activeElement).toBe(after);
  });

  it("redraws a routine's occurrence when the routine's reminders or calendar change", async () => {
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: TODAY, time: "09:00" }, TODAY);
    // One context throughout, so only the rows' own comparison decides a redraw.
    const ctx = context();
    const tree = () => (
      <EngineContext.Provider value={engine}>
        <MemoryRouter>
          <TaskRows rows={inboxRows()} context={ctx} />
        </MemoryRouter>
      </EngineContext.Provider>
    );
    const view = render(tree());
    const row = () => document.querySelector<HTMLElement>(`[data-task-row="${occurrenceId(rid, TODAY)}"]`)!;
    expect(row()).toBeTruthy();
    expect(row().querySelector('[aria-label="No reminders"]')).toBeNull();
    await act(async () => {
      await engine.set("routine", rid, { reminders: [] });
    });
    view.rerender(tree());
    expect(row().querySelector('[aria-label="No reminders"]')).toBeTruthy();
  });

  it("strikes a row through from its written record before the list hands it new rows, and back on reopening", async () => {
    const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: TODAY }, TODAY);
    const plain = await engine.create("task", { title: "Water the plants", order: "a0" });
    const occurrence = occurrenceId(rid, TODAY);
    // The rows and context stay as they were listed: only the rows' own reading can show the change.
    const rows = inboxRows();
    const ctx = context();
    render(
      <EngineContext.Provider value={engine}>
        <MemoryRouter>
          <TaskRows rows={rows} context={ctx} />
        </MemoryRouter>
      </EngineContext.Provider>,
    );
    const struck = (id: string) => rowOf(id).classList.contains("is-done");
    const check = (id: string) => rowOf(id).querySelector('[role="checkbox"]')!.getAttribute("aria-label");
    for (const id of [plain, occurrence]) {
      expect(struck(id)).toBe(false);
      await act(async () => {
        await toggleDone(engine, id, true);
      });
      expect(struck(id), id).toBe(true);
      expect(check(id)).toMatch(/^Mark as not done: /);
      await act(async () => {
        await toggleDone(engine, id, false);
      });
      expect(struck(id), id).toBe(false);
    }
  });
});
