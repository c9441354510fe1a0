import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../../../core/api/errors";
import { setUndoToaster, undoLast, type ToastRequest } from "../../../core/data/undo";
import { isLive } from "../../../core/data/record";
import { datePreferences, setDatePreferences } from "../../../lib/dates/format";
import { createRoutine, createTask, normalizeRule, resolveTask } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import { commitMove, deleteItem, type CommitContext } from "./commit";
import { localInstantAt } from "./dayTime";
import { buildCalendarItems, type CalendarItem } from "./items";
import { noTimeTasks, rangeSources, replicaHolds } from "./sources";
import { googleEvent } from "../testing/fakes";
import type { RecordEngine } from "../../../core/data/engine";
import type { GoogleEvent } from "./google";

const zone = process.env.TZ ?? "(default)";
const localTz = Intl.DateTimeFormat().resolvedOptions().timeZone;
const TODAY = "2025-03-12";
const at = (date: string, minute: number) => localInstantAt(date, minute);

let toasts: ToastRequest[] = [];
const preferencesBefore = { ...datePreferences() };
afterAll(() => setDatePreferences(preferencesBefore));
beforeEach(() => {
  setDatePreferences({ timeFormat: "24h", dateFormat: "locale", locale: "en-US" });
  toasts = [];
  setUndoToaster((request) => {
    toasts.push(request);
    return { dismiss: () => undefined, isShown: () => true };
  });
});
afterEach(() => setUndoToaster(null));

function items(engine: RecordEngine, google: GoogleEvent[] = []): CalendarItem[] {
  const s = rangeSources(engine, "2025-03-10", "2025-03-17", localTz);
  return buildCalendarItems({
    ...s,
    projectCalendar: () => null,
    google,
    isLocal: replicaHolds(engine),
    settings: { defaultCalendarId: null, hiddenCalendars: [] },
    calendars: [],
    localTz,
    from: "2025-03-10",
    to: "2025-03-17",
  });
}

function context(engine: RecordEngine, patchGoogle: CommitContext["patchGoogle"] = async () => undefined) {
  const errors: string[] = [];
  const ctx: CommitContext = { engine, patchGoogle, zone: localTz, today: TODAY, showError: (t) => errors.push(t) };
  return { ctx, errors };
}

describe(`committing grid changes (TZ ${zone})`, () => {
  it("writes nothing when start and end did not change", async () => {
    const engine = await openTestEngine();
    await engine.set("event", "e", { title: "Lunch", date: TODAY, time: "12:00", duration: 60, created_at: 1, deleted_at: null });
    const item = items(engine)[0]!;
    const { ctx } = context(engine);
    const version = engine.recordsVersion;
    await commitMove(ctx, item, item.start, item.end, true);
    expect([engine.recordsVersion, toasts]).toEqual([version, []]);
  });

  it("moves a local event with undo: date, time and length in the device's zone", async () => {
    const engine = await openTestEngine();
    await engine.set("event", "e", { title: "Lunch", date: TODAY, time: "12:00", duration: 60, tz: "Asia/Tokyo", created_at: 1, deleted_at: null });
    const item = items(engine)[0]!;
    const { ctx } = context(engine);
    await commitMove(ctx, item, at("2025-03-13", 600), at("2025-03-13", 690), true);
    expect(engine.get("event", "e")!.fields).toMatchObject({ date: "2025-03-13", time: "10:00", duration: 90, tz: localTz });
    expect(toasts.map((t) => [t.title, t.description])).toEqual([["Moved to tomorrow 10:00", "Lunch"]]);
    expect(undoLast()).toBe(true);
    expect(engine.get("event", "e")!.fields).toMatchObject({ date: TODAY, time: "12:00", duration: 60, tz: "Asia/Tokyo" });
  });

  it("stores a task's older time as a block record on its first move, then resizes it; keys offer no undo", async () => {
    const engine = await openTestEngine();
    await engine.set("task", "t", { title: "Call", due: TODAY, due_time: "09:00", duration: 30, created_at: 1, deleted_at: null, order: "a0" });
    const item = items(engine).find((i) => i.kind === "block")!;
    expect(item.block!.synthetic).toBe(true);
    const { ctx } = context(engine);
    await commitMove(ctx, item, at(TODAY, 600), at(TODAY, 660), false);
    expect(engine.get("block", "blk-t")!.fields).toMatchObject({ task_id: "t", date: TODAY, time: "10:00", duration: 60 });
    expect(engine.get("task", "t")!.fields.due_time).toBeNull();
    expect(toasts).toEqual([]);
    const moved = items(engine).find((i) => i.kind === "block")!;
    expect(moved.block!.synthetic).toBe(false);
    await commitMove(ctx, moved, moved.start, at(TODAY, 720), true);
    expect(engine.get("block", "blk-t")!.fields.duration).toBe(120);
    expect(toasts.map((t) => t.title)).toEqual(["Now ends 12:00"]);
  });

  it("moves a routine slot by rescheduling its occurrence", async () => {
    const engine = await openTestEngine();
    const id = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-03-01", time: "07:00", duration: 20, tz: localTz }, TODAY);
    const slot = items(engine).find((i) => i.block?.slot && i.startDate === TODAY)!;
    const { ctx } = context(engine);
    await commitMove(ctx, slot, at("2025-03-13", 480), at("2025-03-13", 510), true);
    const task = resolveTask(engine, slot.task!.id)!;
    expect([task.virtual, task.atDate, task.atTime, task.atDuration, task.routineId]).toEqual([false, "2025-03-13", "08:00", 30, id]);
  });

  it("patches a Google event with offset times; undo patches the old times back", async () => {
    const engine = await openTestEngine();
    const event = googleEvent({ start: new Date(at(TODAY, 540)).toISOString(), end: new Date(at(TODAY, 570)).toISOString() });
    const patches: [string, unknown][] = [];
    const { ctx, errors } = context(engine, async (e, patch) => {
      patches.push([e.start, patch]);
    });
    const item = items(engine, [event])[0]!;
    await commitMove(ctx, item, at(TODAY, 600), at(TODAY, 630), true);
    const sent = patches[0]![1] as { start: string; end: string; all_day: boolean };
    expect(sent.all_day).toBe(false);
    expect([Date.parse(sent.start), Date.parse(sent.end)]).toEqual([at(TODAY, 600), at(TODAY, 630)]);
    expect(sent.start).toMatch(/T10:00:00[+-]\d\d:\d\d$/);
    expect(toasts.map((t) => t.title)).toEqual(["Moved to today 10:00"]);
    undoLast();
    await vi.waitFor(() => expect(patches).toHaveLength(2));
    expect(Date.parse((patches[1]![1] as { start: string }).start)).toBe(at(TODAY, 540));
    expect(errors).toEqual([]);
  });

  it("reports a refused Google move with its reason and offers no undo", async () => {
    const engine = await openTestEngine();
    const { ctx, errors } = context(engine, () => Promise.reject(new HttpError(403, "Forbidden", null)));
    const item = items(engine, [googleEvent({ summary: "Board meeting", start: new Date(at(TODAY, 540)).toISOString(), end: new Date(at(TODAY, 570)).toISOString() })])[0]!;
    await commitMove(ctx, item, at(TODAY, 600), at(TODAY, 630), true);
    expect(errors).toEqual(["Couldn’t move “Board meeting”: the calendar is read-only."]);
    expect(toasts).toEqual([]);
  });

  it("deletes with undo: an event to the trash, a slot skipped, a block removed; Google items open the editor", async () => {
    const engine = await openTestEngine();
    await engine.set("event", "e", { title: "", date: TODAY, time: "12:00", created_at: 1, deleted_at: null });
    await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-03-01", time: "07:00", tz: localTz }, TODAY);
    const taskId = await createTask(engine, { title: "Write", due: TODAY });
    await engine.set("block", "b", { task_id: taskId, date: TODAY, time: "14:00", duration: 30, tz: localTz, created_at: 1, deleted_at: null });
    const all = items(engine, [googleEvent({ start: new Date(at(TODAY, 540)).toISOString(), end: new Date(at(TODAY, 570)).toISOString() })]);
    const find = (p: (i: CalendarItem) => boolean) => all.find(p)!;
    const { ctx } = context(engine);
    expect(await deleteItem(ctx, find((i) => i.kind === "event"))).toEqual({ announce: "Deleted event" });
    expect(isLive(engine.get("event", "e")!)).toBe(false);
    undoLast();
    expect(isLive(engine.get("event", "e")!)).toBe(true);
    const slot = find((i) => !!i.block?.slot && i.startDate === TODAY);
    expect(await deleteItem(ctx, slot)).toEqual({ announce: "Skipped Stretch" });
    expect(resolveTask(engine, slot.task!.id)!.skipped).toBe(true);
    expect(await deleteItem(ctx, find((i) => i.key === "block:b"))).toEqual({ announce: "Removed a block of Write" });
    expect(isLive(engine.get("block", "b")!)).toBe(false);
    expect(await deleteItem(ctx, find((i) => i.kind === "google"))).toEqual({ edit: true });
  });

  it("counts a task due today without a time as “no time” only when it has no block that day", async () => {
    const engine = await openTestEngine();
    const blocked = await createTask(engine, { title: "Blocked", due: TODAY });
    await createTask(engine, { title: "Loose", due: TODAY });
    await createTask(engine, { title: "Done", due: TODAY });
    await engine.set("task", (await createTask(engine, { title: "Finished", due: TODAY })), { done: true });
    await engine.set("block", "b", { task_id: blocked, date: TODAY, time: "14:00", duration: 30, created_at: 1, deleted_at: null });
    const s = rangeSources(engine, "2025-03-10", "2025-03-17", localTz);
    const byDay = noTimeTasks(s, ["2025-03-11", TODAY], localTz);
    expect(byDay.get("2025-03-11")).toEqual([]);
    expect(byDay.get(TODAY)!.map((t) => t.title).sort()).toEqual(["Done", "Loose"]);
  });
});
