import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { openTestEngine, manualClock } from "../../tasks/testing/engine";
import { trashItems } from "./items";
import { confirmOne, daysLeft, detailLine, titleSuffix, DAY_MS } from "./texts";

const T0 = Date.UTC(2026, 2, 10, 12, 0);

async function world(): Promise<{ engine: RecordEngine; clock: ReturnType<typeof manualClock> }> {
  const clock = manualClock(T0);
  const engine = await openTestEngine({ now: clock.now });
  await engine.setMany([
    { type: "project", id: "p", fields: { name: "Home", deleted_at: null } },
    { type: "task", id: "a", fields: { title: "Paint", project_id: "p", parent_id: null, deleted_at: null } },
    { type: "task", id: "a1", fields: { title: "Buy paint", project_id: "p", parent_id: "a", deleted_at: null } },
    { type: "task", id: "a2", fields: { title: "Tape", project_id: "p", parent_id: "a", deleted_at: null } },
    { type: "task", id: "a21", fields: { title: "Blue tape", project_id: "p", parent_id: "a2", deleted_at: null } },
    { type: "folder", id: "f", fields: { name: "Trips", parent_id: null, deleted_at: null } },
    { type: "folder", id: "f2", fields: { name: "Rome", parent_id: "f", deleted_at: null } },
    { type: "note", id: "n1", fields: { title: "Packing", folder_id: "f", deleted_at: null } },
    { type: "note", id: "n2", fields: { title: "Hotels", folder_id: "f2", deleted_at: null } },
  ]);
  return { engine, clock };
}

const trash = (engine: RecordEngine, ids: string[], type: string, stamp: number) =>
  engine.setMany(ids.map((id) => ({ type, id, fields: { deleted_at: stamp } })));

describe("trash items", () => {
  it("folds a cascade into one row that counts the descendants with its stamp", async () => {
    const { engine } = await world();
    await trash(engine, ["a", "a1", "a2", "a21"], "task", T0);
    const items = trashItems(engine);
    expect(items.map((i) => [i.id, i.subtasks])).toEqual([["a", 3]]);
    expect(titleSuffix(items[0]!)).toBe(" (+3 subtasks)");
    expect(confirmOne(items[0]!).lines[0]).toBe("Its 3 subtasks go too.");
  });

  it("keeps a subtask trashed earlier on its own as its own row, out of the parent's count", async () => {
    const { engine } = await world();
    await trash(engine, ["a1"], "task", T0 - 60_000);
    await trash(engine, ["a", "a2", "a21"], "task", T0);
    const items = trashItems(engine);
    expect(items.map((i) => [i.id, i.subtasks])).toEqual([
      ["a", 2],
      ["a1", 0],
    ]);
    expect(items[1]!.place).toEqual({ name: "Home", state: "live" });
    expect(detailLine(items[1]!, T0, false)).toMatch(/^Task · in Home · deleted /);
  });

  it("a subtask without a project shows no place", async () => {
    const { engine } = await world();
    await engine.set("task", "a1", { project_id: null, deleted_at: T0 });
    expect(detailLine(trashItems(engine)[0]!, T0, false)).toMatch(/^Task · deleted /);
  });

  it("counts a folder's notes and folders that went with it; its notes read 'deleted with'", async () => {
    const { engine } = await world();
    await trash(engine, ["f", "f2"], "folder", T0);
    await trash(engine, ["n1", "n2"], "note", T0);
    const items = trashItems(engine);
    const folder = items.find((i) => i.id === "f")!;
    expect([folder.notes, folder.folders]).toEqual([2, 1]);
    expect(titleSuffix(folder)).toBe(" (+2 notes, 1 folder)");
    expect(confirmOne(folder).lines[0]).toBe("The 3 notes and folders deleted with it go too.");
    const note = items.find((i) => i.id === "n2")!;
    expect(detailLine(note, T0, false)).toMatch(/^Note · deleted with “Rome” · /);
  });

  it("a note whose folder went later on its own reads 'was in … (also in the Trash)'", async () => {
    const { engine } = await world();
    await trash(engine, ["n1"], "note", T0 - 1000);
    await trash(engine, ["f"], "folder", T0);
    const note = trashItems(engine).find((i) => i.id === "n1")!;
    expect(detailLine(note, T0, false)).toContain("was in “Trips” (also in the Trash)");
    expect(trashItems(engine).find((i) => i.id === "f")!.notes).toBe(0);
  });

  it("lists newest first and flags a field written after the deletion", async () => {
    const { engine, clock } = await world();
    await trash(engine, ["p"], "project", T0 - 5000);
    await trash(engine, ["n1"], "note", T0);
    clock.advance(1000);
    await engine.set("project", "p", { name: "Home again" });
    const items = trashItems(engine);
    expect(items.map((i) => i.id)).toEqual(["n1", "p"]);
    expect(items.map((i) => i.editedAfter)).toEqual([false, true]);
    expect(items[1]!.title).toBe("Home again");
  });
});

describe("days left before the automatic empty", () => {
  it.each([
    [29 * DAY_MS + 3_600_000, 1],
    [30 * DAY_MS, 0],
    [31 * DAY_MS, 0],
    [0, 30],
    [DAY_MS - 1, 30],
  ])("deleted %i ms ago → %i", (ago, want) => {
    expect(daysLeft(T0 - ago, T0)).toBe(want);
  });

  it("reads 'gone for good in 1 day' at 29 days and 1 hour", async () => {
    const { engine } = await world();
    await trash(engine, ["n1"], "note", T0 - 29 * DAY_MS - 3_600_000);
    expect(detailLine(trashItems(engine)[0]!, T0, true)).toMatch(/ · gone for good in 1 day$/);
  });
});
