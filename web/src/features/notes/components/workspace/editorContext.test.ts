import { describe, expect, it } from "vitest";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { liveTask, setTaskFramePort } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createNote } from "../../model/create";
import { paneEditorContext } from "./editorContext";

// A fixed noon, so "tomorrow" does not move under the test.
const NOON = new Date(2025, 4, 14, 12, 0).getTime();

async function setUp() {
  const engine = await openTestEngine({ now: () => NOON });
  await engine.set("project", "p-home", { name: "Home", created_at: NOON, deleted_at: null });
  const noteId = await createNote(engine, "Plan", null, []);
  return { engine, noteId, ctx: paneEditorContext(engine, noteId, null, null, () => undefined) };
}

describe("the editor context of a pane", () => {
  it("reads a typed task with quick add and files it under the note", async () => {
    const { engine, noteId, ctx } = await setUp();
    const id = ctx.addTask("call Ann tomorrow p1 #Home");
    expect(id).toEqual(expect.any(String));
    const task = liveTask(engine, id!)!;
    expect(task).toMatchObject({ title: "call Ann", due: addDays(localDateOf(NOON), 1), priority: 1, projectId: "p-home", noteId });
  });

  it.each([
    ["", []],
    ["call Ann", []],
    ["call Ann tomorrow p1", ["Tomorrow", "P1"]],
  ])("hints for %j are %j", async (text, want) => {
    const { ctx } = await setUp();
    expect(ctx.preview(text)).toEqual(want);
  });

  it("makes no task of blank text or of words quick add takes whole", async () => {
    const { engine, ctx } = await setUp();
    expect(ctx.addTask("   ")).toBeNull();
    expect(ctx.addTask("tomorrow")).toBeNull();
    expect(engine.all("task")).toEqual([]);
  });

  it("opens a chip's task through the frame", async () => {
    const { ctx } = await setUp();
    const opened: string[] = [];
    const remove = setTaskFramePort({ openTask: (id) => opened.push(id) });
    try {
      expect(ctx.openTask).toBeTypeOf("function");
      ctx.openTask?.("t-1");
      expect(opened).toEqual(["t-1"]);
    } finally {
      remove();
    }
  });
});
