import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import { openTestEngine } from "../../tasks/testing/engine";
import { MemoryBodies } from "../testing/views";
import { createFolder, createNote, isBlankNote, openOrCreateNote, orderKeyAt } from "./create";
import { notesData } from "./data";
import { linkTargetNote } from "./openLink";
import { renameFolder, renameNote, renameNoteWithLinks } from "./rename";
import { notesSettings, defaultNoteFolder } from "./settings";
import { createTaskInNote, tasksOfNote } from "./taskEmbeds";
import { deleteFolder, restoreFolder } from "./trash";

const live = (engine: RecordEngine, type: string, id: string) => {
  const r = engine.get(type, id);
  return r !== undefined && isLive(r);
};

describe("creating", () => {
  it.each([
    [[], 0, "V"],
    [["V"], 1, "W"],
    [["V", "", ""], 3, "W"],
    [["V", "X"], 1, "W"],
    [["", "V"], 1, "U"],
    [["", "V"], 0, "V"],
  ])("orderKeyAt(%j, %i) is %j", (keys, index, want) => {
    expect(orderKeyAt(keys.map((order) => ({ order })), index)).toBe(want);
  });

  it("makes folders and notes at the end, and reuses the note a title reaches", async () => {
    const engine = await openTestEngine();
    const f = await createFolder(engine, "  ", null, []);
    expect(engine.get("folder", f)!.fields).toMatchObject({ name: "Untitled", parent_id: null, order: "V" });
    const n = await createNote(engine, "Plan", f, [{ order: "V" }]);
    expect(engine.get("note", n)!.fields).toMatchObject({ title: "Plan", folder_id: f, aliases: [], order: "W" });
    expect(await openOrCreateNote(engine, " plan ", null)).toBe(n);
    const blank = await openOrCreateNote(engine, " ", f);
    const missing = await openOrCreateNote(engine, " New idea ", "no-such-folder");
    expect(engine.get("note", blank)!.fields).toMatchObject({ title: "Untitled", folder_id: f });
    expect(engine.get("note", missing)!.fields).toMatchObject({ title: "New idea", folder_id: null });
    expect(engine.get("note", await openOrCreateNote(engine, "", null))!.fields.title).toBe("Untitled 2");
  });

  it.each([
    ["Untitled", "", true],
    ["untitled 12", " \n", true],
    ["Untitled", undefined, false],
    ["Untitled x", "", false],
    ["Plan", "", false],
    ["Untitled", "text", false],
  ])("isBlankNote(%j, %j) is %j", (title, body, want) => {
    expect(isBlankNote({ title }, body)).toBe(want);
  });
});

describe("renaming", () => {
  it("stores a trimmed title or Untitled, and writes nothing when it stays", async () => {
    const engine = await openTestEngine();
    const id = await createNote(engine, "Plan", null, []);
    expect(await renameNote(engine, notesData(engine).note(id)!, " Plan ")).toBe(false);
    await renameNote(engine, notesData(engine).note(id)!, "  ");
    expect(engine.get("note", id)!.fields).toMatchObject({ title: "Untitled", aliases: ["Plan"] });
    const folder = await createFolder(engine, "Work", null, []);
    const view = notesData(engine).folders.find((f) => f.id === folder)!;
    expect(await renameFolder(engine, view, "  ")).toBe(false);
    expect(await renameFolder(engine, view, " Work ")).toBe(false);
    expect(await renameFolder(engine, view, " Job ")).toBe(true);
    expect(engine.get("folder", folder)!.fields.name).toBe("Job");
  });

  it("rewrites the links that reached the note, and counts them", async () => {
    const engine = await openTestEngine();
    const older = await createNote(engine, "Plan", null, []);
    const plan = await createNote(engine, "Other", null, []);
    await engine.set("note", plan, { aliases: ["Plan B"] });
    const a = await createNote(engine, "A", null, []);
    const b = await createNote(engine, "B", null, []);
    const bodies = new MemoryBodies();
    bodies.set(a, "[[Plan B#Risks|see]] and [[plan b]] and [[Plan]]");
    bodies.set(b, "nothing about it");
    bodies.set(older, "[[Plan B]]");
    const result = await renameNoteWithLinks(engine, bodies, notesData(engine).note(plan)!, " Roadmap ");
    expect(engine.get("note", plan)!.fields).toMatchObject({ title: "Roadmap", aliases: ["Plan B", "Other"] });
    // Links to "Plan" reach the older note and stay; links through the alias are not the old title.
    expect(bodies.text(a)).toBe("[[Plan B#Risks|see]] and [[plan b]] and [[Plan]]");
    expect(result).toMatchObject({ renamed: true, links: 0, notes: 0, notice: null });

    const back = await renameNoteWithLinks(engine, bodies, notesData(engine).note(older)!, "Roadmap 2");
    expect(bodies.text(a)).toBe("[[Plan B#Risks|see]] and [[plan b]] and [[Roadmap 2]]");
    expect(back.notice).toEqual({ title: "Updated 1 link in 1 note", description: "[[Plan]] → [[Roadmap 2]]" });
  });

  it("leaves links that spell the title but reach an older note", async () => {
    const engine = await openTestEngine({ now: (() => { let t = 1000; return () => t++; })() });
    const older = await createNote(engine, "Plan", null, []);
    const newer = await createNote(engine, "Plan", null, []);
    const bodies = new MemoryBodies();
    bodies.set("x", "[[Plan]] [[Plan|twice]]");
    await engine.set("note", "x", { title: "X", deleted_at: null, created_at: 1 });
    const result = await renameNoteWithLinks(engine, bodies, notesData(engine).note(newer)!, "Fresh");
    expect(result.links).toBe(0);
    const moved = await renameNoteWithLinks(engine, bodies, notesData(engine).note(older)!, "Roadmap");
    expect(bodies.text("x")).toBe("[[Roadmap]] [[Roadmap|twice]]");
    expect(moved.notice!.title).toBe("Updated 2 links in 1 note");
  });

  it("rewrites no links for a title a link cannot hold; the alias keeps them working", async () => {
    const engine = await openTestEngine();
    const plan = await createNote(engine, "Plan", null, []);
    const bodies = new MemoryBodies();
    const other = await createNote(engine, "Other", null, []);
    bodies.set(other, "see [[Plan]]");
    const result = await renameNoteWithLinks(engine, bodies, notesData(engine).note(plan)!, "Plan [draft] #2");
    expect(bodies.text(other)).toBe("see [[Plan]]");
    expect(result.links).toBe(0);
    expect(notesData(engine).resolve("Plan")?.id).toBe(plan);
  });
});

describe("folders in the trash", () => {
  it("trashes a folder's subtree under one stamp and restores exactly that", async () => {
    // Each reading of the clock is a second later, so the earlier trashing has a stamp of its own.
    let clock = Date.UTC(2025, 5, 1);
    const engine = await openTestEngine({ now: () => (clock += 1000) });
    const top = await createFolder(engine, "Top", null, []);
    const sub = await createFolder(engine, "Sub", top, []);
    const a = await createNote(engine, "A", top, []);
    const b = await createNote(engine, "B", sub, []);
    const earlier = await createNote(engine, "Earlier", sub, []);
    const elsewhere = await createNote(engine, "Elsewhere", null, []);
    await engine.remove("note", earlier);
    const earlierStamp = engine.get("note", earlier)!.fields.deleted_at;

    await deleteFolder(engine, notesData(engine).tree, top);
    const stamp = engine.get("folder", top)!.fields.deleted_at;
    for (const [type, id] of [["folder", sub], ["note", a], ["note", b]] as const) {
      expect(engine.get(type, id)!.fields.deleted_at).toBe(stamp);
    }
    expect(engine.get("note", earlier)!.fields.deleted_at).toBe(earlierStamp);
    // A batch removal elsewhere gave an unrelated note the same stamp.
    await engine.set("note", elsewhere, { deleted_at: stamp });

    await restoreFolder(engine, top);
    for (const [type, id] of [["folder", top], ["folder", sub], ["note", a], ["note", b]] as const) expect(live(engine, type, id)).toBe(true);
    expect(live(engine, "note", earlier)).toBe(false);
    expect(live(engine, "note", elsewhere)).toBe(false);
  });
});

describe("the notes snapshot", () => {
  it("patches a body revision in place: the tree is not sorted again and untouched lists keep their identity", async () => {
    const engine = await openTestEngine();
    const f = await createFolder(engine, "F", null, []);
    const g = await createFolder(engine, "G", null, []);
    const n1 = await createNote(engine, "One", f, []);
    await createNote(engine, "Two", g, []);
    const top = await createNote(engine, "Top", null, []);
    const before = notesData(engine);
    expect(notesData(engine)).toBe(before);

    await engine.set("note", n1, { body_rev: 7 });
    const after = notesData(engine);
    expect(after).not.toBe(before);
    expect(after.note(n1)!.bodyRev).toBe(7);
    expect(after.tree.nodes.get(f)!.notes[0]!.bodyRev).toBe(7);
    expect(after.resolve("one")!.bodyRev).toBe(7);
    expect(after.tree.nodes.get(g)).toBe(before.tree.nodes.get(g));
    expect(after.tree.notes).toBe(before.tree.notes);
    expect(after.titles).toBe(before.titles);
    expect(after.folders).toBe(before.folders);

    // A title change rebuilds.
    await engine.set("note", top, { title: "Renamed" });
    const rebuilt = notesData(engine);
    expect(rebuilt.tree.notes).not.toBe(after.tree.notes);
    expect(rebuilt.titles.get(top)).toBe("Renamed");
  });
});

describe("settings, link targets and tasks of a note", () => {
  it("reads the notes settings with their defaults, and uses only a live default folder", async () => {
    const engine = await openTestEngine();
    expect(notesSettings.get(engine)).toMatchObject({ lineWidth: "wide", livePreview: true, attachmentMaxMb: 1024, backupIntervalHours: 1 });
    await engine.set("setting", "notes", { line_width: "huge", backup_interval_hours: 6, attachment_max_mb: 2000, default_folder: "gone" });
    expect(notesSettings.get(engine)).toMatchObject({ lineWidth: "wide", backupIntervalHours: 6, attachmentMaxMb: 1024 });
    expect(defaultNoteFolder(engine)).toBeNull();
    const f = await createFolder(engine, "F", null, []);
    await notesSettings.set(engine, { defaultFolder: f });
    expect(defaultNoteFolder(engine)).toBe(f);
    await engine.remove("folder", f);
    expect(defaultNoteFolder(engine)).toBeNull();
  });

  it("opens the live note, else the latest trashed one of that title, else a new note", async () => {
    let t = 1000;
    const engine = await openTestEngine({ now: () => t++ });
    const first = await createNote(engine, "Gone", null, []);
    const second = await createNote(engine, "gone", null, []);
    await engine.remove("note", second);
    await engine.remove("note", first);
    expect(await linkTargetNote(engine, "GONE", null)).toEqual({ id: first, created: false });
    const made = await linkTargetNote(engine, "Brand new", null);
    expect(made.created).toBe(true);
    expect(await linkTargetNote(engine, "brand new", null)).toEqual({ id: made.id, created: false });
  });

  it("creates a task of the note, with a block when it has a time", async () => {
    const engine = await openTestEngine();
    const note = await createNote(engine, "N", null, []);
    const id = await createTaskInNote(engine, note, { title: "Call Ann", due: "2025-06-12", dueTime: "15:00", priority: 1 });
    expect(engine.get("task", id)!.fields).toMatchObject({ title: "Call Ann", note_id: note, due: "2025-06-12", priority: 1, deleted_at: null });
    expect(tasksOfNote(engine, note).map((t) => t.id)).toEqual([id]);
    const blocks = engine.all("block").filter((b) => b.fields.task_id === id);
    expect(blocks.map((b) => b.fields)).toMatchObject([{ date: "2025-06-12", time: "15:00" }]);
  });
});
