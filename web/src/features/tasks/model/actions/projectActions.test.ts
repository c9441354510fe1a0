import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { setUndoToaster, undoLast, type ToastRequest } from "../../../../core/data/undo";
import { activeProjects, liveProjects } from "../records/queries";
import { createProject } from "../writes/projects";
import { openTestEngine } from "../../testing/engine";
import { createTask } from "../writes/create";
import {
  archiveProjectUndoable,
  calendarFollowers,
  deleteProjectUndoable,
  forgetLastMove,
  moveProjectTo,
  setProjectCalendarAction,
  setProjectColourAction,
  setProjectNotesFolderAction,
  setProjectPriorityAction,
  unarchiveProjectUndoable,
  type CalendarTargets,
} from "./projectActions";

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

describe("project settings", () => {
  it("colour, default priority and notes folder: one toast each, none when unchanged", async () => {
    const engine = await three();
    await setProjectColourAction(engine, project(engine, "A"), project(engine, "A").colour.key);
    await setProjectColourAction(engine, project(engine, "A"), "teal");
    expect(project(engine, "A").colour.key).toBe("teal");
    await setProjectPriorityAction(engine, project(engine, "A"), 2);
    await setProjectPriorityAction(engine, project(engine, "A"), null);
    await setProjectNotesFolderAction(engine, project(engine, "A"), { id: "f1", name: "Work notes" });
    await setProjectNotesFolderAction(engine, project(engine, "A"), { id: "f1", name: "Work notes" });
    await setProjectNotesFolderAction(engine, project(engine, "A"), { id: null, name: null });
    expect(toasts.map((t) => [t.title, t.description])).toEqual([
      ["Colour changed", "A"],
      ["Default priority changed", "A · new tasks start at P2"],
      ["Default priority changed", "A · new tasks start at Default (P4)"],
      ["Notes folder changed", "“A” · new notes go in “Work notes”"],
      ["Notes folder changed", "“A” · new notes go in the default folder"],
    ]);
  });

  // Calendars: "none" is off every calendar; no value follows the default, "cal-a".
  const targets: CalendarTargets = {
    target: (v) => (v === "none" ? null : (v ?? "cal-a")),
    label: (v) => ({ "cal-a": "A", "cal-b": "B", none: "Not on a calendar" })[v ?? "cal-a"] ?? String(v),
  };

  it("keeps the open tasks that followed the project on the old calendar when asked", async () => {
    const engine = await three();
    const a = project(engine, "A");
    const ids = [];
    for (const t of ["x", "y", "z"]) ids.push(await createTask(engine, { title: t, projectId: a.id }));
    const own = await createTask(engine, { title: "own", projectId: a.id });
    await engine.set("task", own, { calendar_id: "cal-c" });
    const done = await createTask(engine, { title: "done", projectId: a.id });
    await engine.set("task", done, { done: true });
    expect(calendarFollowers(engine, a, "cal-b", targets).map((t) => t.title)).toEqual(["x", "y", "z"]);
    expect(calendarFollowers(engine, a, "cal-a", targets)).toEqual([]);
    await setProjectCalendarAction(engine, a, "cal-b", true, targets);
    expect(toasts.at(-1)).toMatchObject({ title: "Project calendar changed", description: "A → B · 3 tasks kept on A" });
    expect(ids.map((id) => engine.get("task", id)!.fields.calendar_id)).toEqual(["cal-a", "cal-a", "cal-a"]);
    expect(engine.get("task", own)!.fields.calendar_id).toBe("cal-c");
    undoLast();
    expect(ids.map((id) => engine.get("task", id)!.fields.calendar_id)).toEqual([null, null, null]);
    expect(project(engine, "A").calendarId).toBeNull();
    await setProjectCalendarAction(engine, project(engine, "A"), "cal-b", false, targets);
    expect(toasts.at(-1)!.description).toBe("A → B · 3 tasks moved too");
  });

  it("asks nothing for a project without open tasks, or one that was on no calendar", async () => {
    const engine = await three();
    expect(calendarFollowers(engine, project(engine, "B"), "cal-b", targets)).toEqual([]);
    await setProjectCalendarAction(engine, project(engine, "B"), "none", false, targets);
    expect(toasts.at(-1)!.description).toBe("B → Not on a calendar");
    await createTask(engine, { title: "x", projectId: project(engine, "B").id });
    expect(calendarFollowers(engine, project(engine, "B"), "cal-b", targets)).toEqual([]);
  });
});
