import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { recordUndo } from "../../../../core/data/undo";
import { normalizeRule, type RoutineRule } from "../recurrence/rule";
import { liveTask, liveTasks } from "../records/queries";
import { exchange, manualClock, openTestEngine } from "../../testing/engine";
import { completeTask } from "../writes/completion";
import {
  checklistId,
  createRoutine,
  getRoutine,
  liveRoutine,
  materialize,
  occurrenceId,
  occurrenceIndex,
  occurrences,
  resolveTask,
  skipOccurrence,
  splitRoutineId,
  type NewRoutineInput,
} from "../routines";
import { duplicateRoutine, editRoutine, migrateRoutines, migrateTaskToRoutine, runRoutineMigration, seriesOnly, watchRoutineMigration } from "./index";
import { changeSyncState } from "../../../../core/sync/state";

const NOON = (date: string) => new Date(`${date}T12:00:00`).getTime();

async function setup(today: string, input: Partial<NewRoutineInput> = {}) {
  const clock = manualClock(NOON(today));
  const engine = await openTestEngine({ now: clock.now });
  const id = await createRoutine(engine, { title: "Run", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01", ...input }, today);
  return { engine, clock, id, routine: () => getRoutine(engine, id)! };
}

const stored = (engine: RecordEngine, id: string, date: string) => liveTask(engine, occurrenceId(id, date))!;

describe("editing a routine", () => {
  it("a new time pins past done occurrences to the old time; open ones follow", async () => {
    const { engine, id, routine } = await setup("2025-01-10", { time: "07:00", duration: 30 });
    await completeTask(engine, await materialize(engine, routine(), "2025-01-08"));
    await materialize(engine, routine(), "2025-01-12");
    await editRoutine(engine, routine(), { time: "18:00" }, "all");
    expect(stored(engine, id, "2025-01-08")).toMatchObject({ atTime: "07:00", atDuration: 30 });
    expect(resolveTask(engine, occurrenceId(id, "2025-01-08"))!.slot!.time).toBe("07:00");
    expect(resolveTask(engine, occurrenceId(id, "2025-01-12"))!.slot!.time).toBe("18:00");
    expect(routine().time).toBe("18:00");
  });

  it("“this one” stores a virtual occurrence with its own title and leaves the routine", async () => {
    const { engine, id, routine } = await setup("2025-01-10");
    const occ = resolveTask(engine, occurrenceId(id, "2025-01-11"))!;
    expect(await editRoutine(engine, routine(), { title: "Long run", duration: 90 }, "this", occ)).toBe(id);
    const record = engine.get("task", occ.id)!;
    expect(record.fields).toMatchObject({ title: "Long run", own_title: true, at_duration: 90 });
    expect(routine().title).toBe("Run");
    expect(seriesOnly({ title: "x", time: "09:00" })).toBe(false);
    expect(seriesOnly({ rule: { freq: "daily", interval: 1 } })).toBe(true);
  });

  it("“this and following” on the first occurrence changes all", async () => {
    const { engine, id, routine } = await setup("2025-01-01");
    const first = resolveTask(engine, occurrenceId(id, "2025-01-01"))!;
    expect(await editRoutine(engine, routine(), { title: "Jog" }, "following", first)).toBe(id);
    expect(routine().title).toBe("Jog");
    expect(engine.all("routine")).toHaveLength(1);
  });

  it("keeps the values an occurrence holds on its own when all change, and undo leaves the protection", async () => {
    const { engine, id, routine } = await setup("2025-01-10");
    const own = occurrenceId(id, "2025-01-12");
    await engine.set("task", own, { title: "Trail run" });
    const follows = (await materialize(engine, routine(), "2025-01-13")).id;
    // An edit made by another device's older client: no flag, only a newer stamp from another device.
    const other = await openTestEngine({ device: "dddddddd-dddd-4ddd-8ddd-dddddddddddd", now: () => NOON("2025-01-10") + 1000 });
    exchange(engine, other);
    await other.set("task", follows, { description: "bring water" }, { hooks: false });
    exchange(other, engine);
    const recording = await recordUndo(engine, (view) => editRoutine(view, routine(), { title: "Run fast", description: "" }, "all"));
    expect(resolveTask(engine, own)!.title).toBe("Trail run");
    expect(resolveTask(engine, follows)!.title).toBe("Run fast");
    expect(resolveTask(engine, follows)!.description).toBe("bring water");
    expect(engine.get("task", follows)!.fields.own_description).toBe(true);
    await recording.undo();
    expect(routine().title).toBe("Run");
    expect(engine.get("task", follows)!.fields.own_description).toBe(true);
    expect(resolveTask(engine, follows)!.description).toBe("bring water");
  });

  it("carries a new project to the open subtasks of future occurrences", async () => {
    const { engine, id, routine } = await setup("2025-01-10", { subtasks: [{ title: "Shoes" }] });
    await engine.set("project", "p", { name: "Health" });
    const future = await materialize(engine, routine(), "2025-01-12");
    await editRoutine(engine, routine(), { projectId: "p" }, "all");
    expect(resolveTask(engine, future.id)!.projectId).toBe("p");
    expect(liveTask(engine, checklistId(future.id, 0))!.projectId).toBe("p");
    expect(liveRoutine(engine, id)!.projectId).toBe("p");
  });

  it("rewrites an untouched checklist and leaves one the user changed", async () => {
    const { engine, id, routine } = await setup("2025-01-10", { subtasks: [{ title: "Warm up" }, { title: "Cool down" }] });
    const clean = await materialize(engine, routine(), "2025-01-12");
    const renamed = await materialize(engine, routine(), "2025-01-13");
    const worked = await materialize(engine, routine(), "2025-01-14");
    await engine.set("task", checklistId(renamed.id, 0), { title: "Warm up well" });
    await engine.create("block", { task_id: checklistId(worked.id, 1), date: "2025-01-14", time: "08:00", duration: 10 });
    await editRoutine(engine, routine(), { subtasks: [{ title: "Warm up", effort: "s" }] }, "all");
    expect(liveTask(engine, checklistId(clean.id, 0))!.effort).toBe("s");
    expect(isLive(engine.get("task", checklistId(clean.id, 1))!)).toBe(false);
    expect(liveTask(engine, checklistId(renamed.id, 0))!.title).toBe("Warm up well");
    expect(liveTask(engine, checklistId(renamed.id, 1))).toBeDefined();
    expect(liveTask(engine, checklistId(worked.id, 1))).toBeDefined();
    expect(liveTask(engine, checklistId(worked.id, 0))!.effort).toBeNull();
    await editRoutine(engine, getRoutine(engine, id)!, { subtasks: [{ title: "Warm up", effort: "s" }, { title: "Stretch" }, { title: "Water" }] }, "all");
    expect(liveTasks(engine).filter((t) => t.parentId === clean.id).map((t) => t.title)).toEqual(["Warm up", "Stretch", "Water"]);
  });

  it("changing the rule snaps the start to the new rule", async () => {
    const { engine, routine } = await setup("2025-01-10");
    await editRoutine(engine, routine(), { rule: normalizeRule({ freq: "weekly", byday: ["FR"] })! }, "all");
    expect(routine().startDate).toBe("2025-01-03");
  });
});

describe("splitting", () => {
  const counted = (count: number): RoutineRule => normalizeRule({ freq: "daily", count })!;

  it.each([
    ["count 10 after 4", counted(10), "2025-01-05", { until: "2025-01-04", count: 4 }, 6],
    ["until kept as the earlier", normalizeRule({ freq: "daily", until: "2025-01-03" })!, "2025-01-05", { until: "2025-01-03" }, undefined],
  ])("%s", async (_name, rule, date, oldEnd, newCount) => {
    const { engine, id, routine } = await setup("2025-01-01", { rule });
    const occ = resolveTask(engine, occurrenceId(id, date)) ?? { ...resolveTask(engine, occurrenceId(id, "2025-01-02"))!, occurrence: date };
    const newId = await editRoutine(engine, routine(), { title: "Run on" }, "following", occ);
    expect(newId).toBe(splitRoutineId(id, date));
    expect(routine().rule).toMatchObject(oldEnd);
    const later = getRoutine(engine, newId)!;
    expect(later).toMatchObject({ title: "Run on", splitFrom: id, startDate: date, paused: false });
    expect(later.rule.count).toBe(newCount);
    // The old series ends before D and the new one takes over from D.
    const index = occurrenceIndex(engine);
    expect(occurrences(routine(), date, "2025-01-31", index)).toEqual([]);
  });

  it("writes nothing when the count is used up before the date", async () => {
    const { engine, id, routine } = await setup("2025-01-01", { rule: counted(10) });
    const before = engine.recordsVersion;
    const late = { ...resolveTask(engine, occurrenceId(id, "2025-01-02"))!, occurrence: "2025-01-11" };
    expect(await editRoutine(engine, routine(), { title: "x" }, "following", late)).toBe(id);
    expect(engine.recordsVersion).toBe(before);
    expect(routine().rule.count).toBe(10);
  });

  it("moves the stored occurrences from the date on, done ones staying", async () => {
    const { engine, id, routine } = await setup("2025-01-10");
    await completeTask(engine, await materialize(engine, routine(), "2025-01-11"));
    const open = await materialize(engine, routine(), "2025-01-12");
    await skipOccurrence(engine, resolveTask(engine, occurrenceId(id, "2025-01-13"))!);
    const newId = await editRoutine(engine, routine(), { title: "Sprint" }, "following", resolveTask(engine, occurrenceId(id, "2025-01-11"))!);
    expect(stored(engine, id, "2025-01-11").routineId).toBe(id);
    expect(liveTask(engine, open.id)!.routineId).toBe(newId);
    expect(resolveTask(engine, open.id)!.title).toBe("Sprint");
    expect(liveTask(engine, occurrenceId(id, "2025-01-13"))!).toMatchObject({ routineId: newId, skipped: true });
    // The new series lists the moved record, not a second occurrence for the same date.
    const listed = occurrences(getRoutine(engine, newId)!, "2025-01-12", "2025-01-13", occurrenceIndex(engine), { skipped: true });
    expect(listed.map((t) => t.id)).toEqual([open.id, occurrenceId(id, "2025-01-13")]);
  });
});

describe("duplicating", () => {
  it("copies the series, unpaused, without sharing a log note", async () => {
    const { engine, routine } = await setup("2025-01-10", { noteMode: "log", noteId: "note-log-x", paused: true });
    const copy = await duplicateRoutine(engine, routine(), { title: "Run copy" }, "2025-02-01");
    expect(getRoutine(engine, copy)).toMatchObject({ title: "Run copy", paused: false, noteMode: "log", noteId: null, startDate: "2025-02-01" });
    const shared = await duplicateRoutine(engine, routine(), { noteId: "n2" }, "2025-02-01");
    expect(getRoutine(engine, shared)!.noteId).toBe("n2");
  });
});

describe("routines made from another", () => {
  it("carry every stored series field over, on a split and on a copy", async () => {
    const { engine, id, routine } = await setup("2025-01-10", {
      description: "Easy pace",
      projectId: "p1",
      priority: 2,
      effort: "m",
      frog: true,
      time: "07:00",
      duration: 45,
      tz: "Europe/Berlin",
      calendarId: "c1",
      reminders: [{ before: 10 }],
      subtasks: [{ title: "Stretch" }],
      noteMode: "shared",
      noteId: "n1",
      templateNoteId: "t1",
      notesFolderId: "f1",
      noXp: true,
    });
    const carried = [
      ...["title", "description", "project_id", "priority", "effort", "frog", "time", "duration", "tz", "calendar_id"],
      ...["reminders", "subtasks", "note_mode", "note_id", "template_note_id", "notes_folder_id", "anchor", "no_xp"],
    ];
    const before = engine.get("routine", id)!.fields;
    const copy = await duplicateRoutine(engine, routine(), {}, "2025-02-01");
    const later = await editRoutine(engine, routine(), { priority: 2 }, "following", resolveTask(engine, occurrenceId(id, "2025-01-12"))!);
    expect(later).not.toBe(id);
    for (const made of [copy, later]) {
      const fields = engine.get("routine", made)!.fields;
      expect(carried.map((f) => [f, fields[f]])).toEqual(carried.map((f) => [f, before[f]]));
    }
  });
});

describe("migrating older repeating tasks", () => {
  async function olderData(today = "2025-01-10") {
    const clock = manualClock(NOON(today));
    const engine = await openTestEngine({ now: clock.now });
    await engine.setMany([
      {
        type: "task",
        id: "t1",
        fields: { created_at: 5, title: "Standup", due: "2025-01-13", repeat: { every: 1, unit: "week", weekdays: [1] }, order: "M", priority: 2 },
      },
      { type: "block", id: "b1", fields: { task_id: "t1", date: "2025-01-13", time: "09:00", duration: 15, tz: "Europe/Berlin" } },
      { type: "task", id: "c1", fields: { title: "Notes", parent_id: "t1", effort: "s" } },
      { type: "completion", id: "k2", fields: { task_id: "t1", due: "2025-01-06", done_at: NOON("2025-01-06") + 60_000 } },
      { type: "completion", id: "k1", fields: { task_id: "t1", due: "2025-01-06", done_at: NOON("2025-01-06"), title: "Standup (short)", started: true } },
      { type: "completion", id: "k3", fields: { task_id: "t1", done_at: NOON("2024-12-30"), project_id: null } },
      { type: "block", id: "b0", fields: { task_id: "t1", date: "2024-12-30", time: "09:30", duration: 15 } },
    ]);
    return engine;
  }

  it("turns a repeating task with a block into a routine at the block's time", async () => {
    const engine = await olderData();
    await migrateRoutines(engine, "2025-01-10");
    const routine = getRoutine(engine, "rt-t1")!;
    expect(routine).toMatchObject({
      title: "Standup",
      time: "09:00",
      duration: 15,
      tz: "Europe/Berlin",
      startDate: "2025-01-13",
      migratedFrom: "t1",
      subtasks: [{ title: "Notes", effort: "s" }],
      createdAt: 5,
    });
    expect(routine.rule).toEqual({ freq: "weekly", interval: 1, byday: ["MO"] });
    expect(isLive(engine.get("block", "b1")!)).toBe(false);
    expect(liveTask(engine, "t1")).toMatchObject({ routineId: "rt-t1", occurrence: "2025-01-13", repeat: null, due: "2025-01-13" });
  });

  it("makes one done occurrence per completion date, the earlier completion winning", async () => {
    const engine = await olderData();
    await migrateRoutines(engine, "2025-01-10");
    const jan6 = liveTask(engine, occurrenceId("rt-t1", "2025-01-06"))!;
    expect(jan6).toMatchObject({ done: true, doneAt: NOON("2025-01-06"), title: "Standup (short)", startedAt: NOON("2025-01-06"), status: "inbox-done", priority: 2, order: "M" });
    const dec30 = liveTask(engine, occurrenceId("rt-t1", "2024-12-30"))!;
    expect(dec30).toMatchObject({ done: true, title: "Standup", atTime: "09:30", atDuration: null });
    expect(isLive(engine.get("block", "b0")!)).toBe(false);
    for (const k of ["k1", "k2", "k3"]) expect(engine.get("completion", k)!.fields.migrated).toBe(true);
    expect(typeof engine.get("setting", "tasks")!.fields.routines_at).toBe("number");
  });

  it("is idempotent: a second pass writes nothing", async () => {
    const engine = await olderData();
    await migrateRoutines(engine, "2025-01-10");
    const before = engine.recordsVersion;
    await migrateRoutines(engine, "2025-01-10");
    expect(engine.recordsVersion).toBe(before);
  });

  it("follows completions and pending checklists that arrive later", async () => {
    const engine = await olderData();
    await migrateRoutines(engine, "2025-01-10");
    await engine.setMany([
      { type: "completion", id: "k9", fields: { task_id: "t1", due: "2024-12-23", done_at: NOON("2024-12-23") } },
      { type: "completion", id: "k8", fields: { task_id: "gone", due: "2024-12-23", done_at: 1 } },
      { type: "routine", id: "rt-gone", fields: { rule: { freq: "daily" }, start_date: "2024-01-01" } },
      { type: "task", id: occurrenceId("rt-t1", "2025-01-20"), fields: { routine_id: "rt-t1", occurrence: "2025-01-20", subtasks_pending: true } },
    ]);
    await migrateRoutines(engine, "2025-01-10");
    expect(liveTask(engine, occurrenceId("rt-t1", "2024-12-23"))!.done).toBe(true);
    expect(engine.get("completion", "k8")!.fields.migrated).toBe(true);
    expect(liveTask(engine, checklistId(occurrenceId("rt-t1", "2025-01-20"), 0))!.title).toBe("Notes");
    expect(liveTask(engine, occurrenceId("rt-t1", "2025-01-20"))!.subtasksPending).toBe(false);
  });

  it("turns any task into a routine with a chosen rule", async () => {
    const engine = await openTestEngine({ now: () => NOON("2025-01-10") });
    await engine.set("task", "plain", { title: "Read", order: "A" });
    const id = await migrateTaskToRoutine(engine, liveTask(engine, "plain")!, "2025-01-10", normalizeRule({ freq: "weekly", byday: ["SA"] })!);
    expect(getRoutine(engine, id)).toMatchObject({ startDate: "2025-01-11", migratedFrom: null, duration: 30, time: null });
    expect(liveTask(engine, "plain")!.occurrence).toBe("2025-01-11");
  });

  it("runs once at a time, after each completed sync, and never throws", async () => {
    const engine = await olderData();
    const first = runRoutineMigration(engine);
    expect(runRoutineMigration(engine)).toBe(first);
    await first;
    expect(getRoutine(engine, "rt-t1")).toBeDefined();
    const stop = watchRoutineMigration(engine);
    await runRoutineMigration(engine);
    await engine.set("task", "t2", { title: "Bins", due: "2025-01-14", repeat: { every: 2, unit: "week" } });
    changeSyncState(engine, { lastSyncedAt: Date.now() });
    engine.notify(false);
    await runRoutineMigration(engine);
    expect(getRoutine(engine, "rt-t2")).toBeDefined();
    stop();
  });
});
