import { describe, expect, it, vi } from "vitest";
import { ATTACHMENT_TYPE, AttachmentManager } from "../../../../core/attachments";
import { FakeUploadService, MemoryFileStore, fileOf as attachmentFileOf } from "../../../../core/attachments/testing";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../../core/data/record";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { createProject } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import type { ImportBundle } from "../bundle";
import { emptyBundle, fileOf, MemoryTargets, note, runWith, task } from "../../testing/bundles";
import { pastImports } from "./existing";
import { defaultImportTarget, importPlan } from "./plan";
import { removeImport } from "./removal";
import { BODIES_PER_PAUSE, ImportRunError, type AttachedFile, type RunOptions } from "./run";

const today = localDateOf(Date.now());
const context = { today, tz: "UTC" };
const live = (engine: RecordEngine, type: string): EngineRecord[] => engine.all(type).filter(isLive);
const one = (engine: RecordEngine, type: string, field: string, value: unknown): EngineRecord => {
  const hit = live(engine, type).find((r) => r.fields[field] === value);
  if (!hit) throw new Error(`no ${type} with ${field} = ${String(value)}`);
  return hit;
};

function sampleBundle(): ImportBundle {
  const b = emptyBundle("todoist");
  b.projects.push({
    key: "p:work",
    name: "Work",
    sections: [
      { name: "Backlog", kind: "todo" },
      { name: "Review", kind: "doing" },
      { name: "Shipped", kind: "done" },
    ],
  });
  b.tasks.push(
    task({ key: "a", title: "Plan the week", projectKey: "p:work", section: "Review", description: "See [[import-note:n%2F1#Goals|the plan]]" }),
    task({ key: "a/1", title: "Book a room", parentKey: "a", projectKey: null }),
    task({ key: "b", title: "Ship it", projectKey: "p:work", section: "Shipped", done: true, doneAt: 1_700_000_000_000 }),
    task({ key: "c", title: "Standup", projectKey: "p:work", rule: { freq: "weekly", interval: 1, byday: ["MO"] }, due: addDays(today, -3), dueTime: "09:30" }),
    task({ key: "d", title: "Call Ann", projectKey: "p:work", due: today, dueTime: "23:59", duration: 45 }),
    task({ key: "e", title: "Old call", projectKey: "p:work", due: addDays(today, -1), dueTime: "09:00" }),
    task({ key: "f", title: "Read", projectKey: "p:work", noteKey: "n/2", heldIn: "n/2", start: addDays(today, 5), due: addDays(today, 2) }),
  );
  b.folders.push({ key: "f:top", name: "Top", parentKey: null }, { key: "f:inner", name: "Inner", parentKey: "f:top" }, { key: "f:empty", name: "Empty", parentKey: null });
  b.notes.push(
    note("n/1", "Plan", "# Goals\n![shot.png](import-file:img%2Fshot.png) and ![gone](import-file:img%2Fgone.png)", "f:inner", ["plan", "Weekly"]),
    note("n/2", "Reading", "- {{import-task:f}}\n- {{import-task:zzz}}\nSee [[import-note:n%2F1|plan]] and [[import-note:nope|Nope]]", "f:top"),
  );
  b.files.push(fileOf("img/shot.png"), fileOf("img/unused.png"));
  return b;
}

describe("runImport", () => {
  it("writes projects, columns, folders, notes, tasks, routines and blocks", async () => {
    const engine = await openTestEngine();
    const bundle = sampleBundle();
    const target = defaultImportTarget(engine, bundle);
    expect(target).toEqual({ projects: { "p:work": "new" }, folder: "new", skipDuplicates: false, tasks: true });
    const plan = importPlan(engine, bundle, target);
    expect(plan.counts).toEqual({
      projects: 1,
      sections: 3,
      tasks: 5,
      subtasks: 1,
      routines: 1,
      done: 1,
      folders: 3,
      notes: 2,
      attachments: 1,
      attachmentBytes: 3,
    });
    const targets = new MemoryTargets();
    const result = await runWith(engine, bundle, target, targets, context);

    const project = one(engine, "project", "name", "Work");
    expect(project.fields.import_key).toBe("todoist|p:work");
    expect(project.fields.import_batch).toBe(result.batch);
    const columns = live(engine, "column")
      .filter((c) => c.fields.board_id === project.id)
      .sort((a, b) => String(a.fields.order ?? a.fields.default_order).localeCompare(String(b.fields.order ?? b.fields.default_order), "en", { sensitivity: "variant" }));
    const names = columns.map((c) => (c.fields.name ?? c.fields.default_name) as string);
    // Sections land after the last column of their kind or an earlier one.
    expect(names.indexOf("Backlog")).toBe(names.indexOf("To do") + 1);
    expect(names.indexOf("Review")).toBe(names.indexOf("In progress") + 1);
    expect(names.indexOf("Shipped")).toBe(names.indexOf("Done") + 1);

    const plan1 = one(engine, "task", "title", "Plan the week");
    expect(plan1.fields.status).toBe(one(engine, "column", "name", "Review").id);
    expect(plan1.fields.description).toBe("See [[Plan#Goals|the plan]]");
    const sub = one(engine, "task", "title", "Book a room");
    expect(sub.fields.parent_id).toBe(plan1.id);
    expect(sub.fields.project_id).toBe(project.id);
    const shipped = one(engine, "task", "title", "Ship it");
    expect(shipped.fields).toMatchObject({ done: true, done_at: 1_700_000_000_000, no_xp: true, status: one(engine, "column", "name", "Shipped").id });

    const routine = one(engine, "routine", "title", "Standup");
    expect(routine.fields).toMatchObject({ project_id: project.id, time: "09:30", duration: 30, import_key: "todoist|c" });
    expect(live(engine, "task").some((t) => t.fields.title === "Standup" && t.fields.import_batch === result.batch)).toBe(false);

    const call = one(engine, "task", "title", "Call Ann");
    expect([call.fields.due, call.fields.due_time ?? null, call.fields.duration ?? null]).toEqual([today, null, null]);
    const block = one(engine, "block", "task_id", call.id);
    expect(block.fields).toMatchObject({ date: today, time: "23:59", duration: 45, import_batch: result.batch });
    const old = one(engine, "task", "title", "Old call");
    expect(old.fields.description).toBe(`At 09:00 on ${addDays(today, -1)}.`);
    expect(live(engine, "block").some((b) => b.fields.task_id === old.id)).toBe(false);
    // A start after the due date is dropped.
    expect(one(engine, "task", "title", "Read").fields.start ?? null).toBeNull();

    const root = one(engine, "folder", "name", "Imported from Todoist");
    const top = one(engine, "folder", "name", "Top");
    expect(top.fields.parent_id).toBe(root.id);
    expect(one(engine, "folder", "name", "Inner").fields.parent_id).toBe(top.id);
    expect(live(engine, "folder").some((f) => f.fields.name === "Empty")).toBe(false);
    expect(result.notesFolder).toBe(root.id);

    const planNote = one(engine, "note", "title", "Plan");
    expect(planNote.fields.aliases).toEqual(["Weekly"]);
    expect(targets.attached).toEqual(["shot.png"]);
    expect(targets.texts.get(planNote.id)).toBe(`# Goals\n![shot.png](attachment:${"1".padStart(64, "a")}) and (gone: not imported)`);
    const reading = one(engine, "note", "title", "Reading");
    const read = one(engine, "task", "title", "Read");
    expect(read.fields.note_id).toBe(reading.id);
    expect(targets.texts.get(reading.id)).toBe(`- {{task:${read.id}}}\n- (task not imported)\nSee [[Plan|plan]] and [[Nope]]`);
    expect(result.tasksIn).toEqual([project.id]);
    expect(result.tasksInNotes).toBe(1);
    expect(pastImports(engine).map((i) => [i.id, i.source, i.file, i.tasks])).toEqual([[result.batch, "todoist", "export.zip", true]]);
  });

  it("offers skipping on a second import and then adds only what is new", async () => {
    const engine = await openTestEngine();
    const targets = new MemoryTargets();
    const first = await runWith(engine, sampleBundle(), defaultImportTarget(engine, sampleBundle()), targets, context);
    const again = sampleBundle();
    const target = defaultImportTarget(engine, again);
    const projectId = one(engine, "project", "name", "Work").id;
    expect(target.projects).toEqual({ "p:work": projectId });
    expect(target.folder).toBe(one(engine, "folder", "name", "Imported from Todoist").id);
    expect(target.skipDuplicates).toBe(true);
    const plan = importPlan(engine, again, target);
    expect(plan.sameAs?.id).toBe(first.batch);
    expect(plan.duplicates).toMatchObject({ tasks: 7, notes: 2, projects: 1, folders: 2, asText: 0 });
    expect(plan.counts).toMatchObject({ projects: 0, tasks: 0, subtasks: 0, routines: 0, notes: 0, folders: 0 });

    again.tasks.push(task({ key: "g", title: "New one", projectKey: "p:work", parentKey: "a" }));
    const counts = { tasks: live(engine, "task").length, notes: live(engine, "note").length, columns: live(engine, "column").length };
    const second = await runWith(engine, again, target, targets, context);
    expect(live(engine, "task").length).toBe(counts.tasks + 1);
    expect(live(engine, "note").length).toBe(counts.notes);
    expect(live(engine, "column").length).toBe(counts.columns);
    // The new subtask hangs under the task the first import made.
    expect(one(engine, "task", "title", "New one").fields.parent_id).toBe(one(engine, "task", "title", "Plan the week").id);
    expect(second.counts.subtasks).toBe(1);

    // Without skipping, everything comes again as copies, under new names where needed.
    const copies = await runWith(engine, sampleBundle(), { ...target, skipDuplicates: false }, targets, context);
    expect(live(engine, "note").map((n) => n.fields.title).sort()).toEqual(["Plan", "Plan 2", "Reading", "Reading 2"]);
    expect(copies.skipped).toContainEqual({ what: "notes renamed", reason: "another note already had the name (links to them still work)", count: 2 });
  });

  it("skips tasks that are already text in notes imported without them", async () => {
    const engine = await openTestEngine();
    const full = emptyBundle("obsidian");
    full.projects.push({ key: "vault", name: "Obsidian tasks", sections: [], synthetic: true });
    full.notes.push(note("obsidian:a.md", "A", "- {{import-task:t1}}"));
    full.tasks.push(task({ key: "t1", title: "Call", projectKey: "vault", noteKey: "obsidian:a.md", heldIn: "obsidian:a.md" }));
    const without = emptyBundle("obsidian");
    without.notes.push(note("obsidian:a.md", "A", "- [ ] Call"));
    full.withoutTasks = { ...without, tasksLeftOut: { fingerprint: "x" } };
    const targets = new MemoryTargets();
    const first = await runWith(engine, full, { ...defaultImportTarget(engine, full), tasks: false }, targets, context);
    expect(pastImports(engine)[0]!.tasks).toBe(false);
    expect(first.counts.tasks).toBe(0);
    expect(live(engine, "project")).toHaveLength(0);

    const target = defaultImportTarget(engine, full);
    expect(target.skipDuplicates).toBe(true);
    const plan = importPlan(engine, full, target);
    expect(plan.duplicates).toMatchObject({ notes: 1, asText: 1 });
    expect(plan.counts).toMatchObject({ tasks: 0, notes: 0, projects: 0 });
    const second = await runWith(engine, full, target, targets, context);
    expect(second.skipped).toContainEqual({ what: "tasks", reason: "already here as text, in notes imported before without tasks", count: 1 });
    expect(live(engine, "task")).toHaveLength(0);
  });

  it("sends an inbox's tasks to the Inbox and leaves its sections out", async () => {
    const engine = await openTestEngine();
    const b = emptyBundle("todoist");
    b.projects.push({ key: "p:inbox", name: "Inbox", inbox: true, sections: [{ name: "Later", kind: "todo" }] });
    b.tasks.push(task({ key: "x", title: "Milk", projectKey: "p:inbox", section: "Later" }), task({ key: "y", title: "Bread", projectKey: "p:inbox", done: true }));
    const target = defaultImportTarget(engine, b);
    expect(target.projects).toEqual({ "p:inbox": "inbox" });
    const result = await runWith(engine, b, target, new MemoryTargets(), context);
    const milk = one(engine, "task", "title", "Milk").fields;
    expect([milk.project_id ?? null, milk.status ?? null]).toEqual([null, null]);
    expect(one(engine, "task", "title", "Bread").fields.status).toBe("inbox-done");
    expect(result.skipped).toContainEqual({ what: "sections", reason: "not added to the Inbox’s board", count: 1 });
    expect(result.tasksIn).toEqual([null]);
    expect(live(engine, "project")).toHaveLength(0);
  });

  it("names a made-up project after the source and keeps project names unique", async () => {
    const engine = await openTestEngine();
    await createProject(engine, "Imported from Obsidian");
    const b = emptyBundle("obsidian");
    b.projects.push({ key: "vault", name: "Obsidian tasks", sections: [], synthetic: true });
    b.tasks.push(task({ key: "t", title: "Call", projectKey: "vault" }));
    await runWith(engine, b, defaultImportTarget(engine, b), new MemoryTargets(), context);
    expect(live(engine, "project").map((p) => p.fields.name).sort()).toEqual(["Imported from Obsidian", "Imported from Obsidian 2"]);
  });

  it("undoes the whole import, and removal trashes and restores it", async () => {
    const engine = await openTestEngine();
    const before = new Set(["task", "note", "project"].flatMap((t) => live(engine, t).map((r) => r.id)));
    const result = await runWith(engine, sampleBundle(), defaultImportTarget(engine, sampleBundle()), new MemoryTargets(), context);
    expect(result.created.length).toBeGreaterThan(10);
    await result.undo();
    for (const r of result.created) expect(isLive(engine.get(r.type, r.id)!)).toBe(false);
    expect(pastImports(engine)).toEqual([]);
    const stamps = new Set(result.created.map((r) => engine.get(r.type, r.id)!.fields.deleted_at));
    expect(stamps.size).toBe(1);
    expect(before.size).toBe(0);

    const again = await runWith(engine, sampleBundle(), defaultImportTarget(engine, sampleBundle()), new MemoryTargets(), context);
    const removal = await removeImport(engine, again.batch, () => Promise.resolve());
    expect(removal.records.map((r) => `${r.type}:${r.id}`).sort()).toEqual(again.created.map((r) => `${r.type}:${r.id}`).sort());
    expect(live(engine, "task")).toHaveLength(0);
    expect(pastImports(engine)).toEqual([]);
    await removal.undo();
    expect(pastImports(engine).map((i) => i.id)).toEqual([again.batch]);
    expect(live(engine, "task")).toHaveLength(6);
  });

  it("stops part-way with the batch id, and what it wrote stays listed and removable", async () => {
    const engine = await openTestEngine();
    const b = emptyBundle("obsidian");
    for (let i = 0; i < 30; i++) b.notes.push(note(`n${i}`, `Note ${i}`, `text ${i}`));
    const targets = new MemoryTargets();
    targets.failBodyAt = 7;
    const failure = await runWith(engine, b, defaultImportTarget(engine, b), targets, context).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ImportRunError);
    const { batch, message } = failure as ImportRunError;
    expect(message).toBe("The disk is full");
    expect(pastImports(engine).map((i) => i.id)).toEqual([batch]);
    expect(live(engine, "note").filter((n) => n.fields.import_batch === batch)).toHaveLength(30);
    await removeImport(engine, batch, () => Promise.resolve());
    expect(live(engine, "note")).toHaveLength(0);
    expect(live(engine, "folder")).toHaveLength(0);
  });

  it("stops before the files and texts when the local store refuses the records", async () => {
    const engine = await openTestEngine();
    const b = emptyBundle("obsidian");
    for (let i = 0; i < 900; i++) b.notes.push(note(`n${i}`, `Note ${i}`, `text ${i} ![a](import-file:a.png)`));
    b.files.push(fileOf("a.png"));
    b.tasks.push(task({ key: "t", title: "A task" }));
    const targets = new MemoryTargets();
    // The import's own record is stored; everything after it is refused.
    const putCells = engine.store.putCells.bind(engine.store);
    let saves = 0;
    engine.store.putCells = (cells, givenUp) => (++saves === 1 ? putCells(cells, givenUp) : Promise.reject(new Error("The disk is full")));
    const failure = await runWith(engine, b, defaultImportTarget(engine, b), targets, context).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ImportRunError);
    expect((failure as ImportRunError).message).toBe("The disk is full");
    expect(targets.attached).toEqual([]);
    expect(targets.texts.size).toBe(0);
    expect(engine.syncHeld()).toBe(false);
  });

  it("saves a few files at once, the same bytes in turn so the first name is kept", async () => {
    const engine = await openTestEngine();
    const b = emptyBundle("obsidian");
    const names = ["a.png", "copy.png", "broken.png", "c.png", "d.png", "e.png"];
    b.notes.push(note("n", "Pictures", names.map((n) => `![${n}](import-file:${n})`).join("\n"), null));
    const same = new Uint8Array([7, 7, 7]);
    b.files.push(fileOf("a.png", same), fileOf("copy.png", same.slice()), { ...fileOf("broken.png"), bytes: () => Promise.reject(new Error("bad entry")) });
    b.files.push(fileOf("c.png", new Uint8Array([3])), fileOf("d.png", new Uint8Array([4])), fileOf("e.png", new Uint8Array([5])));
    const events: string[] = [];
    const attach = async ({ name }: { name: string }): Promise<AttachedFile> => {
      events.push(`start ${name}`);
      await new Promise((resolve) => setTimeout(resolve, 5));
      events.push(`end ${name}`);
      return { hash: name.replace(/\W/g, "").padStart(64, "0"), record: null };
    };
    const targets = new MemoryTargets();
    const result = await runWith(engine, b, defaultImportTarget(engine, b), targets, context, { attach });
    // a and c overlap; the copy starts only once a is saved; e is in the next group.
    expect(events.slice(0, 2)).toEqual(["start a.png", "start c.png"]);
    expect(events.indexOf("start copy.png")).toBeGreaterThan(events.indexOf("end a.png"));
    expect(events.indexOf("start e.png")).toBeGreaterThan(events.indexOf("end copy.png"));
    expect(result.skipped).toContainEqual({ what: "attachments", reason: "couldn’t be read from the export", count: 1 });
    const text = targets.texts.get(one(engine, "note", "title", "Pictures").id)!;
    expect(text).toContain("![copy.png](attachment:");
    expect(text).toContain("(broken.png: not imported)");
  });

  it("writes the files' records with its own batches, the first name for the same bytes, and syncs once, at the end", async () => {
    const engine = await openTestEngine();
    const manager = new AttachmentManager(engine, new MemoryFileStore(), {
      desktop: false,
      transport: new FakeUploadService().transport,
      download: () => Promise.reject(new Error("not here")),
      remoteUrl: (hash) => hash,
    });
    const trashed = attachmentFileOf(new Uint8Array([9]), "old.png");
    await engine.set(ATTACHMENT_TYPE, trashed.hash, { name: "old.png", mime: "image/png", size: 1, created_at: 1, deleted_at: 5 });
    const kept = attachmentFileOf(new Uint8Array([8]), "kept.png");
    await engine.set(ATTACHMENT_TYPE, kept.hash, { name: "kept.png", mime: "image/png", size: 1, created_at: 1, deleted_at: null });
    const same = new Uint8Array([7, 7, 7]);
    const b = emptyBundle("obsidian");
    const names = ["a.png", "copy.png", "c.png", "d.png", "e.png", "f.png"];
    b.notes.push(note("n", "Pictures", names.map((n) => `![${n}](import-file:${n})`).join("\n"), null));
    b.files.push(fileOf("a.png", same), fileOf("copy.png", same.slice()), fileOf("c.png", new Uint8Array([3])), fileOf("d.png", new Uint8Array([9])));
    b.files.push(fileOf("e.png", new Uint8Array([8])), fileOf("f.png", same.slice()));
    const syncs: boolean[] = [];
    engine.setSyncRunner(() => {
      syncs.push(engine.syncHeld());
      return Promise.resolve();
    });
    const set = vi.spyOn(engine, "set");
    const setMany = vi.spyOn(engine, "setMany");
    const attach: RunOptions["attach"] = async ({ name, bytes, mime }) => {
      const file = await manager.keepFile(new File([bytes as BlobPart], name, { type: mime }));
      return file && { hash: file.hash, record: file.record };
    };
    const result = await runWith(engine, b, defaultImportTarget(engine, b), new MemoryTargets(), context, { attach });

    expect(set).not.toHaveBeenCalled();
    const hashOf = (bytes: Uint8Array) => attachmentFileOf(bytes).hash;
    const records = setMany.mock.calls.flatMap((c) => c[0]).filter((w) => w.type === ATTACHMENT_TYPE);
    // Files are kept side by side, so their records come in the order they finish.
    const byId = (a: unknown[], b: unknown[]) => String(a[0]).localeCompare(String(b[0]));
    expect(records.map((w) => [w.id, w.fields.name ?? null, w.fields.deleted_at]).sort(byId)).toEqual(
      [
        [hashOf(same), "a.png", null],
        [hashOf(new Uint8Array([3])), "c.png", null],
        [trashed.hash, null, null],
      ].sort(byId),
    );
    expect(engine.get(ATTACHMENT_TYPE, hashOf(same))?.fields).toMatchObject({ name: "a.png", mime: "image/png", size: 3, deleted_at: null });
    expect(engine.get(ATTACHMENT_TYPE, hashOf(same))?.fields).not.toHaveProperty("import_batch");
    expect(engine.get(ATTACHMENT_TYPE, trashed.hash)?.fields).toMatchObject({ name: "old.png", deleted_at: null });
    expect(result.created.some((r) => r.type === ATTACHMENT_TYPE)).toBe(false);
    expect(result.skipped.filter((s) => s.what === "attachments")).toEqual([]);
    // Requested while writing, run once the hold is released.
    expect(syncs).toEqual([false]);
    expect(engine.syncHeld()).toBe(false);
  });

  it("releases its hold on sync runs when it fails part-way", async () => {
    const engine = await openTestEngine();
    const syncs: boolean[] = [];
    engine.setSyncRunner(() => {
      syncs.push(engine.syncHeld());
      return Promise.resolve();
    });
    const b = emptyBundle("obsidian");
    for (let i = 0; i < 5; i++) b.notes.push(note(`n${i}`, `Note ${i}`, "text"));
    const targets = new MemoryTargets();
    targets.failBodyAt = 2;
    await expect(runWith(engine, b, defaultImportTarget(engine, b), targets, context)).rejects.toBeInstanceOf(ImportRunError);
    expect(engine.syncHeld()).toBe(false);
    expect(syncs).toEqual([false]);
  });

  it.each([
    ["ends", null],
    ["fails part-way", 2],
  ])("puts the page's uploads off while it writes, and lets them go when it %s", async (_, failBodyAt) => {
    const engine = await openTestEngine();
    const service = new FakeUploadService();
    const manager = new AttachmentManager(engine, new MemoryFileStore(), {
      desktop: false,
      transport: service.transport,
      download: () => Promise.reject(new Error("not here")),
      remoteUrl: (hash) => hash,
    });
    // A file of an earlier import, not uploaded yet.
    const earlier = await manager.keepFile(new File([new Uint8Array([1, 2, 3])], "earlier.png", { type: "image/png" }));
    const b = emptyBundle("obsidian");
    for (let i = 0; i < 5; i++) b.notes.push(note(`n${i}`, `Note ${i}`, "text"));
    const targets = new MemoryTargets();
    targets.failBodyAt = failBodyAt;
    const callsWhileWriting: number[] = [];
    const append = targets.bodies.append;
    targets.bodies.append = async (id, text) => {
      // Kicked meanwhile, as a new attachment record would.
      await manager.kick();
      callsWhileWriting.push(service.calls.length);
      return append(id, text);
    };
    const run = runWith(engine, b, defaultImportTarget(engine, b), targets, context, { holdUploads: () => manager.queue.hold() });
    await run.catch(() => undefined);
    expect(callsWhileWriting.length).toBeGreaterThan(0);
    expect(callsWhileWriting.every((n) => n === 0)).toBe(true);
    await vi.waitFor(() => expect(service.stored.has(earlier!.hash)).toBe(true));
  });

  it("writes a large import in batches of 400, in order, reporting progress", async () => {
    const engine = await openTestEngine();
    const b = emptyBundle("todoist");
    b.projects.push({ key: "p", name: "Big", sections: [] });
    for (let i = 0; i < 5000; i++) b.tasks.push(task({ key: `t${i}`, title: `Task ${i}`, projectKey: "p" }));
    for (let i = 0; i < 600; i++) b.notes.push(note(`n${i}`, `Note ${i}`, "x"));
    const setMany = vi.spyOn(engine, "setMany");
    const progress: string[] = [];
    let pauses = 0;
    const result = await runWith(engine, b, defaultImportTarget(engine, b), new MemoryTargets(), context, {
      onProgress: (p) => progress.push(`${p.phase}:${p.done}/${p.total}`),
      pause: () => {
        pauses++;
        return Promise.resolve();
      },
    });
    const sizes = setMany.mock.calls.map((c) => c[0].length);
    expect(Math.max(...sizes)).toBeLessThanOrEqual(400);
    expect(sizes.reduce((a, n) => a + n, 0)).toBe(result.created.length);
    expect(pauses).toBeGreaterThanOrEqual(Math.floor(result.created.length / 400) + Math.floor(600 / BODIES_PER_PAUSE));
    const titles = live(engine, "task")
      .sort((x, y) => (String(x.fields.order) < String(y.fields.order) ? -1 : 1))
      .map((t) => t.fields.title);
    expect(titles).toEqual(b.tasks.map((t) => t.title));
    expect(progress[0]).toBe("Starting:0/6202");
    expect(progress.at(-1)).toBe("Done:6202/6202");
    expect(progress).toContain("Adding tasks:1250/6202");
  });
});
