import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { setUndoToaster, undoLast, type ToastRequest } from "../../../core/data/undo";
import { activeProjects, createProject, liveProjects } from "../../../features/tasks";
import { openTestEngine } from "../../../features/tasks/testing/engine";
import { archiveProjectUndoable, deleteProjectUndoable, forgetLastMove, moveProjectTo, unarchiveProjectUndoable } from "./projectActions";

interface Shown extends ToastRequest {
  shown: boolean;
}
let toasts: Shown[] = [];

beforeEach(() => {
  toasts = [];
  forgetLastMove();
  setUndoToaster((request) => {
    const entry: Shown = { ...request, shown: true };
    toasts.push(entry);
    return { dismiss: () => void (entry.shown = false), isShown: () => entry.shown };
  });
});

afterEach(() => setUndoToaster(null));

const onScreen = () => toasts.filter((t) => t.shown).map((t) => [t.title, t.description]);
const names = (engine: RecordEngine) => activeProjects(engine).map((p) => p.name);
const project = (engine: RecordEngine, name: string) => liveProjects(engine).find((p) => p.name === name)!;

async function three() {
  const engine = await openTestEngine();
  for (const name of ["A", "B", "C"]) await createProject(engine, name);
  return engine;
}

describe("moving projects from the navigation", () => {
  it("names the new place, and undo puts it back", async () => {
    const engine = await three();
    await moveProjectTo(engine, project(engine, "C"), 0);
    expect(names(engine)).toEqual(["C", "A", "B"]);
    expect(onScreen()).toEqual([["Project moved to 1st place", "C"]]);
    expect(undoLast()).toBe(true);
    expect(names(engine)).toEqual(["A", "B", "C"]);
  });

  it("merges moves while the toast shows, with one undo for all", async () => {
    const engine = await three();
    await moveProjectTo(engine, project(engine, "A"), 2);
    await moveProjectTo(engine, project(engine, "C"), 0);
    expect(names(engine)).toEqual(["C", "B", "A"]);
    expect(onScreen()).toEqual([["2 projects moved", "A, C"]]);
    undoLast();
    expect(names(engine)).toEqual(["A", "B", "C"]);
  });

  it("drops the toast when the order ends as it began", async () => {
    const engine = await three();
    await moveProjectTo(engine, project(engine, "B"), 2);
    await moveProjectTo(engine, project(engine, "B"), 1);
    expect(names(engine)).toEqual(["A", "B", "C"]);
    expect(onScreen()).toEqual([]);
  });

  it("starts afresh once the toast is gone, and after archiving", async () => {
    const engine = await three();
    await moveProjectTo(engine, project(engine, "A"), 1);
    toasts[0]!.shown = false;
    await moveProjectTo(engine, project(engine, "C"), 0);
    expect(onScreen()).toEqual([["Project moved to 1st place", "C"]]);
    await archiveProjectUndoable(engine, project(engine, "B"));
    await moveProjectTo(engine, project(engine, "A"), 0);
    expect(onScreen().at(-1)).toEqual(["Project moved to 1st place", "A"]);
  });

  it("does nothing for a move to the same place", async () => {
    const engine = await three();
    await moveProjectTo(engine, project(engine, "B"), 1);
    expect(toasts).toEqual([]);
  });
});

describe("archiving and deleting from the navigation", () => {
  it("archives, unarchives and deletes with their toasts and undo", async () => {
    const engine = await three();
    await archiveProjectUndoable(engine, project(engine, "B"));
    expect(names(engine)).toEqual(["A", "C"]);
    expect(onScreen().at(-1)).toEqual([
      "Project archived",
      "B · hidden from lists and the calendar; find it under Archived in the sidebar",
    ]);
    expect(toasts.at(-1)!.duration).toBe(8000);
    await unarchiveProjectUndoable(engine, project(engine, "B"));
    expect(names(engine)).toEqual(["A", "B", "C"]);
    expect(onScreen().at(-1)).toEqual(["Project unarchived", "B · back in the sidebar, its tasks in your lists"]);

    let undone = 0;
    await deleteProjectUndoable(engine, project(engine, "C"), () => undone++);
    expect(names(engine)).toEqual(["A", "B"]);
    expect(onScreen().at(-1)).toEqual(["Project deleted", "C · its tasks show in the Inbox meanwhile"]);
    undoLast();
    expect(names(engine)).toEqual(["A", "B", "C"]);
    expect(undone).toBe(1);
  });
});
