import { describe, expect, it } from "vitest";
import { HttpError } from "../../../../core/api/errors";
import { readLogHeading, type FromTemplateRequest, type LogHeadingRequest } from "../../../../core/bodies/noteMaker";
import type { RecordEngine } from "../../../../core/data/engine";
import { hashId } from "../../../../core/data/hashId";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createFolder, createNote } from "../create";
import { notesData } from "../data";
import { notesSettings } from "../settings";
import { logNoteId, occurrenceNoteId } from "./routineIds";
import {
  createSharedRoutineNote,
  knownRoutineNote,
  logHeadingText,
  openRoutineNote,
  previousOccurrenceLink,
  routineNoteFolder,
  type RoutineNoteContext,
  type RoutineNoteSource,
} from "./routineNotes";
import { sprintOnDate } from "./sprintOnDate";

const routine = (patch: Partial<RoutineNoteSource> = {}): RoutineNoteSource => ({
  id: "r1",
  title: "Standup",
  projectId: null,
  noteMode: "none",
  noteId: null,
  templateNoteId: null,
  notesFolderId: null,
  ...patch,
});

/** A stand-in for the service's two calls that remembers what it made, as the service does. */
function fakeService(engine: RecordEngine) {
  const texts = new Map<string, string>();
  const made: { id: string; body: FromTemplateRequest }[] = [];
  const logged: { id: string; body: LogHeadingRequest; inserted: boolean }[] = [];
  const revs: string[] = [];
  let online = true;
  let fail: ((id: string, body: FromTemplateRequest) => Error | null) | null = null;
  const ctx: RoutineNoteContext = {
    engine,
    bodies: { sync: async () => undefined, onRemoteRev: (id, rev) => void revs.push(`${id}@${rev}`) },
    makeNote: async (id, body) => {
      made.push({ id, body });
      const error = fail?.(id, body);
      if (error) throw error;
      const created = !texts.has(id);
      if (created) {
        texts.set(id, body.template_id ? `from ${body.template_id}` : "");
        await engine.set("note", id, { title: body.title, folder_id: body.folder_id, order: body.order, created_at: 1, deleted_at: null });
      }
      return { created, id, rev: 1 };
    },
    logHeading: async (id, body) => {
      const anchor = `## ${body.heading}`;
      const text = texts.get(id);
      const inserted = text === undefined || !text.split("\n").includes(anchor);
      if (inserted) texts.set(id, `${anchor}\n\n${text ?? ""}`);
      if (text === undefined) await engine.set("note", id, { title: body.title, folder_id: body.folder_id, order: body.order, created_at: 1, deleted_at: null });
      logged.push({ id, body, inserted });
      return { inserted, rev: logged.length, anchor };
    },
    online: () => online,
  };
  return {
    ctx,
    texts,
    made,
    logged,
    revs,
    goOffline: () => void (online = false),
    failWith: (f: typeof fail) => void (fail = f),
  };
}

describe("where a routine's notes go", () => {
  it("takes the routine's folder, then the project's, then the default, skipping any in the trash", async () => {
    const engine = await openTestEngine();
    const own = await createFolder(engine, "Own", null, []);
    const projectFolder = await createFolder(engine, "Project", null, notesData(engine).tree.folders.map((n) => n.folder));
    const fallback = await createFolder(engine, "Default", null, notesData(engine).tree.folders.map((n) => n.folder));
    await engine.set("project", "p1", { name: "Home", notes_folder_id: projectFolder, created_at: 1, deleted_at: null });
    expect(routineNoteFolder(engine, own, "p1")).toBe(own);
    expect(routineNoteFolder(engine, null, "p1")).toBe(projectFolder);
    expect(routineNoteFolder(engine, null, null)).toBeNull();
    await notesSettings.set(engine, { defaultFolder: fallback });
    await engine.set("folder", own, { deleted_at: 5 });
    await engine.set("folder", projectFolder, { deleted_at: 5 });
    expect(routineNoteFolder(engine, own, "p1")).toBe(fallback);
    await engine.set("folder", fallback, { deleted_at: 5 });
    expect(routineNoteFolder(engine, own, "p1")).toBeNull();
  });
});

describe("the previous occurrence's link and the sprint", () => {
  it("links the latest earlier occurrence note of this routine only", async () => {
    const engine = await openTestEngine();
    expect(previousOccurrenceLink(engine, "r1", "2026-05-10")).toBe("");
    for (const [id, title] of [
      [occurrenceNoteId("r1", "2026-05-01"), "Standup · May 1"],
      [occurrenceNoteId("r1", "2026-05-03"), "Standup · May 3"],
      [occurrenceNoteId("r1", "2026-05-10"), "Standup · May 10"],
      [occurrenceNoteId("r12", "2026-05-09"), "Other routine"],
      ["note-occ-r1-2026050", "Not eight digits"],
    ]) {
      await engine.set("note", id!, { title, folder_id: null, order: "a", created_at: 1, deleted_at: null });
    }
    expect(previousOccurrenceLink(engine, "r1", "2026-05-10")).toBe("[[Standup · May 3]]");
    expect(previousOccurrenceLink(engine, "r1", "2026-05-01")).toBe("");
  });

  it("names the shared sprint running on the date", async () => {
    const engine = await openTestEngine();
    await engine.set("sprint", "s-board", { board_id: "p1", name: "Board sprint", start: "2026-05-01", end: "2026-05-14", deleted_at: null });
    await engine.set("sprint", "sprint-all-1", { board_id: "all", name: "Sprint 7", start: "2026-05-04", end: "2026-05-17", deleted_at: null });
    expect(sprintOnDate(engine, "2026-05-05")).toBe("Sprint 7");
    expect(sprintOnDate(engine, "2026-05-02")).toBe("Board sprint");
    expect(sprintOnDate(engine, "2026-06-01")).toBe("");
  });
});

describe("opening a routine's note", () => {
  it("gives nothing for no notes, and a picker for a shared note not chosen yet", async () => {
    const engine = await openTestEngine();
    const { ctx } = fakeService(engine);
    expect(await openRoutineNote(ctx, routine(), "2026-05-02", null)).toEqual({ kind: "none" });
    expect(await openRoutineNote(ctx, routine({ noteMode: "shared" }), "2026-05-02", null)).toEqual({ kind: "pick" });
    const shared = await createSharedRoutineNote(engine, routine({ noteMode: "shared" }));
    expect(notesData(engine).note(shared)?.title).toBe("Standup notes");
    expect(engine.get("routine", "r1")?.fields.note_id).toBe(shared);
    expect(await openRoutineNote(ctx, routine({ noteMode: "shared", noteId: shared }), "2026-05-02", null)).toEqual({ kind: "note", noteId: shared, anchor: null });
    await engine.set("note", shared, { deleted_at: 9 });
    expect(await openRoutineNote(ctx, routine({ noteMode: "shared", noteId: shared }), "2026-05-02", null)).toEqual({ kind: "missing", noteId: shared });
  });

  it("adds a day's log section once, newest on top, and remembers the log note", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    const log = routine({ noteMode: "log", title: "" });
    const first = await openRoutineNote(service.ctx, log, "2026-05-02", null);
    const heading = logHeadingText("2026-05-02");
    expect(first).toEqual({ kind: "note", noteId: "note-log-r1", anchor: `## ${heading}` });
    expect(service.logged[0]!.body).toMatchObject({ heading, title: "Routine log", folder_id: null });
    expect(engine.get("routine", "r1")?.fields.note_id).toBe("note-log-r1");
    const again = await openRoutineNote(service.ctx, { ...log, noteId: "note-log-r1" }, "2026-05-02", null);
    expect(again).toEqual(first);
    await openRoutineNote(service.ctx, { ...log, noteId: "note-log-r1" }, "2026-05-03", null);
    expect(service.logged.map((l) => l.inserted)).toEqual([true, false, true]);
    expect(service.texts.get("note-log-r1")!.startsWith(`## ${logHeadingText("2026-05-03")}\n\n## ${heading}`)).toBe(true);
    // A revision is passed on only when the section was new.
    expect(service.revs).toEqual(["note-log-r1@1", "note-log-r1@3"]);

    const text = (id: string) => service.texts.get(id);
    expect(knownRoutineNote(engine, text, { ...log, noteId: "note-log-r1" }, "2026-05-02")).toEqual({ noteId: "note-log-r1", anchor: `## ${heading}` });
    expect(knownRoutineNote(engine, text, { ...log, noteId: "note-log-r1" }, "2026-05-04")).toBeNull();
    expect(knownRoutineNote(engine, () => undefined, { ...log, noteId: "note-log-r1" }, "2026-05-02")).toBeNull();
  });

  it("doesn't ask while offline, and says so", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    service.goOffline();
    expect(await openRoutineNote(service.ctx, routine({ noteMode: "log" }), "2026-05-02", null)).toEqual({ kind: "offline" });
    expect(await openRoutineNote(service.ctx, routine({ noteMode: "each" }), "2026-05-02", null)).toEqual({ kind: "offline" });
    expect(service.logged).toHaveLength(0);
    expect(service.made).toHaveLength(0);
  });

  it("makes each occurrence its own note from the template, linked to its task", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    const template = await createNote(engine, "1:1 with {{title}}", null, []);
    await engine.set("note", template, { is_template: true });
    await engine.set("task", "t1", { title: "Standup", routine_id: "r1", occurrence: "2026-05-02", created_at: 1, deleted_at: null });
    const each = routine({ noteMode: "each", templateNoteId: template });
    const result = await openRoutineNote(service.ctx, each, "2026-05-02", "t1", new Date(2026, 4, 2, 9, 30));
    expect(result).toEqual({ kind: "note", noteId: "note-occ-r1-20260502", anchor: null });
    const sent = service.made[0]!.body;
    expect(sent).toMatchObject({ title: "1:1 with Standup", template_id: template, vars: { title: "Standup", previous: "—", project: "" } });
    expect(engine.get("task", "t1")?.fields.note_id).toBe("note-occ-r1-20260502");
    expect(knownRoutineNote(engine, () => undefined, each, "2026-05-02")).toEqual({ noteId: "note-occ-r1-20260502", anchor: null });

    // The next day links back to this one.
    await openRoutineNote(service.ctx, each, "2026-05-03", null);
    expect(service.made[1]!.body.vars.previous).toBe("[[1:1 with Standup]]");
    // An existing note is opened without asking again.
    await openRoutineNote(service.ctx, each, "2026-05-02", null);
    expect(service.made).toHaveLength(2);
  });

  it("falls back to a blank note when the template is gone, and says the template was missing", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    const template = await createNote(engine, "Workout", null, []);
    service.failWith((_, body) => (body.template_id !== null ? new HttpError(404, "Not Found", { error: "template_not_found" }) : null));
    const result = await openRoutineNote(service.ctx, routine({ noteMode: "each", templateNoteId: template, title: "Run" }), "2026-05-02", null);
    expect(result).toEqual({ kind: "note", noteId: "note-occ-r1-20260502", anchor: null, templateMissing: true });
    expect(service.made.map((m) => m.body.template_id)).toEqual([template, null]);
    expect(service.made[0]!.body.title).toMatch(/^Run · .*2026/);
  });

  it("reports a note deleted for good as missing, and other failures as errors", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    service.failWith(() => new HttpError(410, "Gone", { error: "gone" }));
    expect(await openRoutineNote(service.ctx, routine({ noteMode: "each" }), "2026-05-02", null)).toEqual({ kind: "missing", noteId: "note-occ-r1-20260502" });
    service.failWith(() => new HttpError(500, "Server Error", { error: "boom" }));
    expect(await openRoutineNote(service.ctx, routine({ noteMode: "each" }), "2026-05-02", null)).toMatchObject({ kind: "error", message: expect.stringContaining("boom") });
    service.failWith(() => new TypeError("Failed to fetch"));
    expect(await openRoutineNote(service.ctx, routine({ noteMode: "each" }), "2026-05-02", null)).toEqual({ kind: "offline" });
  });

  it("derives hashed ids for a 60-character routine id", async () => {
    const engine = await openTestEngine();
    const service = fakeService(engine);
    const id = "r".repeat(60);
    const result = await openRoutineNote(service.ctx, routine({ id, noteMode: "each" }), "2026-05-02", null);
    expect(result).toMatchObject({ noteId: `note-occ-h${hashId(id)}-20260502` });
    await openRoutineNote(service.ctx, routine({ id, noteMode: "log" }), "2026-05-02", null);
    expect(service.logged[0]!.id).toBe(logNoteId(id));
    expect(logNoteId(id)).toMatch(/^note-log-h[0-9a-f]{16}$/);
  });
});

describe("reading the log-heading reply", () => {
  it("takes a well-formed reply and refuses others", () => {
    expect(readLogHeading({ inserted: true, rev: 3, anchor: "## May 2, 2026" })).toEqual({ inserted: true, rev: 3, anchor: "## May 2, 2026" });
    for (const bad of [null, {}, { inserted: "yes", rev: 1, anchor: "x" }, { inserted: true, rev: Number.NaN, anchor: "x" }, { inserted: true, rev: 1 }]) {
      expect(() => readLogHeading(bad)).toThrow("unreadable");
    }
  });
});
