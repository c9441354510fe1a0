import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { openTestEngine } from "../../tasks/testing/engine";
import { createFolder, createNote } from "./create";
import { notesSettings } from "./settings";
import { createBlankTaskNote, linkTaskNote, taskNoteFolder, taskNoteState, taskProjectName } from "./taskNote";

async function addTask(engine: RecordEngine, id: string, title: string, projectId: string | null = null) {
  await engine.set("task", id, { title, project_id: projectId, note_id: null, created_at: engine.now(), deleted_at: null });
  return { id, title, projectId };
}

describe("the state of a task's note", () => {
  it("tells a linked note from a trashed one, one not synced yet, and none", async () => {
    const engine = await openTestEngine();
    const live = await createNote(engine, "Plan", null, []);
    const trashed = await createNote(engine, "Old", null, []);
    await engine.remove("note", trashed);
    expect(taskNoteState(engine, null)).toEqual({ kind: "none" });
    expect(taskNoteState(engine, live)).toMatchObject({ kind: "linked", note: { id: live, title: "Plan" } });
    expect(taskNoteState(engine, trashed)).toEqual({ kind: "trashed", noteId: trashed });
    expect(taskNoteState(engine, "from-another-device")).toEqual({ kind: "unsynced", noteId: "from-another-device" });
    await engine.restore("note", trashed);
    expect(taskNoteState(engine, trashed).kind).toBe("linked");
  });
});

describe("linking and making a task's note", () => {
  it("links and unlinks without touching the note", async () => {
    const engine = await openTestEngine();
    const task = await addTask(engine, "t1", "Write report");
    const note = await createNote(engine, "Report", null, []);
    await linkTaskNote(engine, task.id, note);
    expect(engine.get("task", task.id)!.fields.note_id).toBe(note);
    await linkTaskNote(engine, task.id, null);
    expect(engine.get("task", task.id)!.fields.note_id).toBeNull();
    expect(engine.get("note", note)!.fields).toMatchObject({ title: "Report", deleted_at: null });
  });

  it("makes a blank note named after the task, unique among the notes, and links it", async () => {
    const engine = await openTestEngine();
    await createNote(engine, "Write report", null, []);
    const task = await addTask(engine, "t1", "  Write report ");
    const id = await createBlankTaskNote(engine, task);
    expect(engine.get("note", id)!.fields).toMatchObject({ title: "Write report 2", folder_id: null });
    expect(engine.get("task", task.id)!.fields.note_id).toBe(id);
    const untitled = await createBlankTaskNote(engine, await addTask(engine, "t2", " "));
    expect(engine.get("note", untitled)!.fields.title).toBe("Untitled");
  });

  it("puts the note in the project's notes folder, else the default folder, else the top level", async () => {
    const engine = await openTestEngine();
    const projectFolder = await createFolder(engine, "Home notes", null, []);
    const fallback = await createFolder(engine, "Inbox notes", null, [{ order: "V" }]);
    await engine.set("project", "p1", { name: "Home", notes_folder_id: projectFolder, created_at: 1, deleted_at: null });
    expect(taskNoteFolder(engine, "p1")).toBe(projectFolder);
    expect(taskNoteFolder(engine, null)).toBeNull();
    await notesSettings.set(engine, { defaultFolder: fallback });
    expect(taskNoteFolder(engine, null)).toBe(fallback);
    const id = await createBlankTaskNote(engine, await addTask(engine, "t1", "Fix the tap", "p1"));
    expect(engine.get("note", id)!.fields.folder_id).toBe(projectFolder);
    // A trashed folder takes no new notes: the next choice is used.
    await engine.remove("folder", projectFolder);
    expect(taskNoteFolder(engine, "p1")).toBe(fallback);
    await engine.remove("folder", fallback);
    expect(taskNoteFolder(engine, "p1")).toBeNull();
  });

  it("names the project for the template, empty without a live one", async () => {
    const engine = await openTestEngine();
    await engine.set("project", "p1", { name: "Home", created_at: 1, deleted_at: null });
    expect(taskProjectName(engine, "p1")).toBe("Home");
    expect(taskProjectName(engine, null)).toBe("");
    await engine.remove("project", "p1");
    expect(taskProjectName(engine, "p1")).toBe("");
  });
});
