import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { hashId } from "../../../../core/data/hashId";
import { isLive } from "../../../../core/data/record";
import { recordUndo } from "../../../../core/data/undo";
import { addDays } from "../../../../lib/dates/calendar";
import { normalizeRule } from "../recurrence/rule";
import { liveTask, liveTasks } from "../records/queries";
import { taskFromFields } from "../records/task";
import { allCellsOf, exchange, manualClock, openTestEngine } from "../../testing/engine";
import { seededRandom } from "../../../../lib/random";
import { completeTask } from "../writes/completion";
import { createSubtask } from "../writes/create";
import {
  boardTasks,
  calendarOccurrences,
  checklistId,
  createRoutine,
  currentAfterCompletion,
  getRoutine,
  liveRoutine,
  materialize,
  missed,
  missedSummary,
  nextOccurrence,
  occurrenceId,
  occurrenceIndex,
  occurrences,
  occurrenceTarget,
  occurrenceFields,
  parseOccurrenceId,
  RESET_FIELDS,
  slotOf,
  virtualOccurrence,
  rescheduleOccurrence,
  resolveTask,
  routineStats,
  routineTasks,
  setRoutinePaused,
  skipAllMissed,
  skipOccurrence,
  slotBlocks,
  slotSpan,
  splitRoutineId,
  migratedRoutineId,
  unskipOccurrence,
  withCalendarOccurrences,
  withRoutines,
  type NewRoutineInput,
} from "./index";

const NOON = (date: string) => new Date(`${date}T12:00:00`).getTime();

async function setup(today = "2025-01-10", routine: Partial<NewRoutineInput> = {}) {
  const clock = manualClock(NOON(today));
  const engine = await openTestEngine({ now: clock.now });
  const id = await createRoutine(
    engine,
    { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01", subtasks: [{ title: "Neck" }, { title: "Back", effort: "s" }], ...routine },
    today,
  );
  return { engine, clock, id, routine: () => liveRoutine(engine, id)! };
}

/** Reference FNV-style hash in BigInt arithmetic, to check the 32-bit integer version bit for bit. */
function referenceHash(text: string): string {
  const run = (start: bigint, mul: bigint) => {
    let h = start;
    for (let i = 0; i < text.length; i++) h = ((h ^ BigInt(text.charCodeAt(i))) * mul) % 2n ** 32n;
    return h.toString(16).padStart(8, "0");
  };
  return run(2166136261n, 16777619n) + run(1523705862n, 2671213388n);
}

describe("occurrence ids", () => {
  it.each([
    [40, 53, false],
    [47, 60, false],
    [48, 30, true],
    [52, 30, true],
  ])("a routine id of %i characters gives a %i-character id (hashed: %s)", (length, want, hashed) => {
    const routineId = "r".repeat(length);
    const id = occurrenceId(routineId, "2025-03-04");
    expect(id).toHaveLength(want);
    expect(id.startsWith("occ-h")).toBe(hashed);
    expect(id.endsWith("-20250304")).toBe(true);
    expect(checklistId(id, 0).length).toBeLessThanOrEqual(64);
  });

  it("hashes bit-exactly and round-trips through the parser and the routine table", async () => {
    const rnd = seededRandom();
    console.log(`hash seed ${rnd.seed}`);
    expect(hashId("")).toBe("811c9dc55ad1e806");
    for (let i = 0; i < 200; i++) {
      const text = Array.from({ length: rnd.int(0, 80) }, () => String.fromCharCode(rnd.int(32, 0x2fff))).join("");
      expect(hashId(text), `seed ${rnd.seed}`).toBe(referenceHash(text));
    }
    const engine = await openTestEngine();
    const long = "x".repeat(52);
    const short = "0195f2a4-7c1e-7d3a-9b2f-3c4d5e6f7a8b";
    for (const id of [long, short]) await engine.set("routine", id, { rule: { freq: "daily" }, start_date: "2025-01-01", title: id });
    for (const id of [long, short]) {
      const occ = occurrenceId(id, "2025-03-04");
      expect(occurrenceTarget(engine, occ)?.routine.id).toBe(id);
      expect(occurrenceTarget(engine, occ)?.date).toBe("2025-03-04");
    }
    expect(parseOccurrenceId("occ-abc-def-20250304")).toEqual({ routineId: "abc-def", date: "2025-03-04" });
    expect(parseOccurrenceId("occ-abc-20250230")).toBeNull();
    expect(parseOccurrenceId("occ-abc-20250304-s1")).toBeNull();
    expect(occurrenceTarget(engine, "occ-nobody-20250304")).toBeNull();
    // A plain id that only looks right must give back exactly the same id.
    expect(occurrenceTarget(engine, `occ-${long}-20250304`)).toBeNull();
    expect(splitRoutineId("r1", "2025-03-04")).toBe("rt-r1-20250304");
    // "rt-" + 52 + "-" + 8 digits is exactly 64: still plain; one more character hashes it.
    expect(splitRoutineId(long, "2025-03-04")).toBe(`rt-${long}-20250304`);
    expect(splitRoutineId(`${long}y`, "2025-03-04")).toBe(`rt-h${hashId(`rt-${long}y-20250304`)}`);
    expect(migratedRoutineId("t".repeat(62))).toBe(`rt-h${hashId(`rt-${"t".repeat(62)}`)}`);
    expect(migratedRoutineId("t1")).toBe("rt-t1");
  });
});

describe("virtual occurrences", () => {
  it("read exactly as the stored fields of a fresh occurrence would", async () => {
    const { routine } = await setup("2025-01-10", { time: "06:45", duration: 25, projectId: "p", priority: 2, effort: "m", frog: true, noXp: true, calendarId: "cal", reminders: [{ minutes: 5, method: "popup" }] });
    const r = routine();
    const fromFields = taskFromFields(occurrenceId(r.id, "2025-02-01"), { ...occurrenceFields(r, "2025-02-01"), ...RESET_FIELDS });
    expect(virtualOccurrence(r, "2025-02-01")).toEqual({ ...fromFields, virtual: true, slot: slotOf(fromFields, r) });
  });
});

describe("materialising on touch", () => {
  it("completing a virtual occurrence stores the series and freezes it", async () => {
    const { engine, id, routine } = await setup();
    const occ = occurrenceId(id, "2025-01-10");
    const virtual = resolveTask(engine, occ)!;
    expect(virtual.virtual).toBe(true);
    await completeTask(engine, virtual);
    const stored = engine.get("task", occ)!;
    expect(stored.fields).toMatchObject({ title: "Stretch", done: true, routine_id: id, occurrence: "2025-01-10" });
    // The checklist was stored first, then completed with it.
    for (const i of [0, 1]) expect(engine.get("task", checklistId(occ, i))!.fields.done).toBe(true);
    // Follow-ups carry older stamps than the write that caused them.
    expect(stored.clocks.routine_id! < stored.clocks.done!).toBe(true);
    await engine.set("routine", id, { title: "Stretch more" });
    expect(resolveTask(engine, occ)!.title).toBe("Stretch");
    expect(resolveTask(engine, occurrenceId(id, "2025-01-11"))!.title).toBe("Stretch more");
    expect(routine().title).toBe("Stretch more");
  });

  it("renaming one occurrence makes the title its own; renaming back follows the series again", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-12");
    await engine.set("task", occ, { title: "Stretch at the gym" });
    expect(engine.get("task", occ)!.fields.own_title).toBe(true);
    await engine.set("routine", id, { title: "Yoga" });
    expect(resolveTask(engine, occ)!.title).toBe("Stretch at the gym");
    await engine.set("task", occ, { title: "Yoga" });
    expect(engine.get("task", occ)!.fields.own_title).toBe(false);
    await engine.set("routine", id, { title: "Pilates" });
    expect(resolveTask(engine, occ)!.title).toBe("Pilates");
  });

  it("an edit on another device that set no flag still counts as the occurrence's own", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-12");
    await materialize(engine, getRoutine(engine, id)!, "2025-01-12");
    const other = await openTestEngine({ device: "ffffffff-ffff-4fff-8fff-ffffffffffff", now: () => NOON("2025-01-10") + 60_000 });
    exchange(engine, other);
    // An older client writes the title alone, with hooks off, as if it knew no flags.
    await other.set("task", occ, { title: "Stretch outside" }, { hooks: false });
    exchange(other, engine);
    await engine.set("routine", id, { title: "Yoga" });
    expect(resolveTask(engine, occ)!.title).toBe("Stretch outside");
  });

  it("adding a subtask to a virtual occurrence stores it with its checklist first", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-11");
    const sub = await createSubtask(engine, resolveTask(engine, occ)!, { title: "Shoulders" });
    expect(liveTask(engine, occ)).toBeDefined();
    expect(liveTask(engine, sub)!.parentId).toBe(occ);
    expect(liveTask(engine, checklistId(occ, 1))!.title).toBe("Back");
    expect(engine.get("task", occ)!.clocks.created_at! < engine.get("task", sub)!.clocks.created_at!).toBe(true);
  });

  it("a block or a session on a virtual occurrence stores it", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-13");
    await engine.create("block", { task_id: occ, date: "2025-01-13", time: "10:00", duration: 30 });
    expect(liveTask(engine, occ)).toBeDefined();
    const occ2 = occurrenceId(id, "2025-01-14");
    await engine.create("session", { task_id: occ2, kind: "focus" });
    expect(liveTask(engine, occ2)).toBeDefined();
  });

  it("skipping stores without the checklist; unskipping adds it", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-15");
    await skipOccurrence(engine, resolveTask(engine, occ)!);
    expect(liveTask(engine, occ)!.skipped).toBe(true);
    expect(engine.get("task", checklistId(occ, 0))).toBeUndefined();
    await unskipOccurrence(engine, resolveTask(engine, occ)!);
    expect(liveTask(engine, occ)!.skipped).toBe(false);
    expect(liveTask(engine, checklistId(occ, 0))!.title).toBe("Neck");
  });

  it("trashing a stored occurrence writes only that; a later touch revives it", async () => {
    const { engine, id } = await setup();
    const occ = occurrenceId(id, "2025-01-16");
    await materialize(engine, getRoutine(engine, id)!, "2025-01-16");
    await engine.remove("task", occ);
    expect(isLive(engine.get("task", occ)!)).toBe(false);
    await engine.set("task", occ, { priority: 1 });
    expect(isLive(engine.get("task", occ)!)).toBe(true);
    expect(liveTask(engine, occ)!.priority).toBe(1);
  });

  it("reschedules one occurrence, clearing overrides equal to the series", async () => {
    const { engine, id } = await setup("2025-01-10", { time: "07:00", duration: 20 });
    const occ = occurrenceId(id, "2025-01-17");
    await rescheduleOccurrence(engine, resolveTask(engine, occ)!, { date: "2025-01-18", time: "08:00", duration: 20 });
    const moved = resolveTask(engine, occ)!;
    expect(moved).toMatchObject({ due: "2025-01-18", atTime: "08:00", atDuration: null });
    expect(moved.slot).toEqual({ time: "08:00", duration: 20, zone: expect.anything() });
    const r = getRoutine(engine, id)!;
    const listed = occurrences(r, "2025-01-17", "2025-01-17", occurrenceIndex(engine)).map((t) => t.id);
    expect(listed).not.toContain(occ);
    // Both due on the 18th: the series slot at 07:00 sorts before the moved one at 08:00.
    expect(occurrences(r, "2025-01-18", "2025-01-18", occurrenceIndex(engine)).map((t) => t.id)).toEqual([occurrenceId(id, "2025-01-18"), occ]);
    await rescheduleOccurrence(engine, moved, { date: "2025-01-17" });
    expect(liveTask(engine, occ)!.atDate).toBeNull();
  });
});

describe("listing", () => {
  it("a daily routine missed for five days lists one task with four earlier", async () => {
    const { engine } = await setup("2025-01-06");
    const list = routineTasks(engine, { today: "2025-01-06" });
    expect(list.map((t) => [t.due, t.missedEarlier])).toEqual([
      ["2025-01-05", 4],
      ["2025-01-06", 0],
    ]);
    const current = routineTasks(engine, { today: "2025-01-06", current: true, overdue: false });
    expect(current.map((t) => t.due)).toEqual(["2025-01-06"]);
    expect(routineTasks(engine, { today: "2025-01-06", through: "2025-01-08", overdue: false }).map((t) => t.due)).toEqual([
      "2025-01-06",
      "2025-01-07",
      "2025-01-08",
    ]);
  });

  it("a routine paused on the 3rd and resumed on the 10th leaves the 3rd to the 9th skipped", async () => {
    const { engine, id, routine } = await setup("2025-01-03");
    await setRoutinePaused(engine, routine(), true, "2025-01-03");
    expect(missed(routine(), "2025-01-10", occurrenceIndex(engine))).toEqual([]);
    expect(routineTasks(engine, { today: "2025-01-10" })).toEqual([]);
    await setRoutinePaused(engine, routine(), false, "2025-01-10");
    const m = missed(routine(), "2025-01-10", occurrenceIndex(engine));
    expect(m.map((t) => t.due)).toEqual(["2025-01-02", "2025-01-01"]);
    for (let d = "2025-01-03"; d <= "2025-01-09"; d = addDays(d, 1)) {
      expect(liveTask(engine, occurrenceId(id, d))!.skipped).toBe(true);
      expect(engine.get("task", checklistId(occurrenceId(id, d), 0))).toBeUndefined();
    }
    expect(await skipAllMissed(engine, routine(), "2025-01-10")).toBe(2);
    expect(missed(routine(), "2025-01-10", occurrenceIndex(engine))).toEqual([]);
  });

  it("a completion-anchored routine every 2 weeks, done on a Thursday, comes back two weeks later on an allowed day", async () => {
    const { engine, clock, id, routine } = await setup("2025-01-06", {
      rule: normalizeRule({ freq: "weekly", interval: 2, byday: ["MO", "FR"] })!,
      start: "2025-01-06",
      anchor: "done",
    });
    let current = currentAfterCompletion(routine(), occurrenceIndex(engine))!;
    expect(current.due).toBe("2025-01-06");
    clock.set(new Date("2025-01-09T21:30:00").getTime()); // a Thursday evening
    await completeTask(engine, current);
    current = currentAfterCompletion(routine(), occurrenceIndex(engine))!;
    expect(current.due).toBe("2025-01-24"); // Thursday 23rd + forward to Friday
    expect(nextOccurrence(routine(), "2025-01-10", occurrenceIndex(engine))!.id).toBe(occurrenceId(id, "2025-01-24"));
    expect(occurrences(routine(), "2025-01-01", "2025-01-31", occurrenceIndex(engine)).map((t) => [t.due, t.done])).toEqual([
      ["2025-01-06", true],
      ["2025-01-24", false],
    ]);
    expect(missed(routine(), "2025-01-25", occurrenceIndex(engine)).map((t) => t.due)).toEqual(["2025-01-24"]);
  });

  it.each([
    ["2025-01-09T23:59:00", "2025-01-10"],
    ["2025-01-10T00:01:00", "2025-01-11"],
  ])("a daily routine done at %s local time comes back on %s", async (doneAt, next) => {
    const { engine, clock, routine } = await setup("2025-01-09", { anchor: "done", start: "2025-01-09" });
    clock.set(new Date(doneAt).getTime());
    await completeTask(engine, currentAfterCompletion(routine(), occurrenceIndex(engine))!);
    expect(currentAfterCompletion(routine(), occurrenceIndex(engine))!.due).toBe(next);
  });

  it("finds the next occurrence of rules with long gaps", async () => {
    const { engine, routine } = await setup("2025-01-10", { rule: normalizeRule({ freq: "yearly", interval: 5 })!, start: "2024-02-29" });
    expect(nextOccurrence(routine(), "2025-01-10", occurrenceIndex(engine))!.due).toBe("2044-02-29");
  });

  it("a board shows one open and the latest done occurrence, hiding the rest with their subtasks", async () => {
    const { engine, id } = await setup("2025-01-10", { start: "2025-01-08" });
    const index = () => occurrenceIndex(engine);
    const r = getRoutine(engine, id)!;
    await completeTask(engine, (await materialize(engine, r, "2025-01-08")));
    await completeTask(engine, (await materialize(engine, r, "2025-01-09")));
    await materialize(engine, r, "2025-01-12");
    expect(index().get(id)!.size).toBe(3);
    const shown = boardTasks(engine, liveTasks(engine), "2025-01-10");
    const occurrencesShown = shown.filter((t) => t.routineId === id).map((t) => [t.id.slice(-8), t.done]);
    expect(occurrencesShown).toEqual([
      ["20250109", true],
      ["20250110", false],
    ]);
    // The checklist of the hidden occurrences is hidden too; the latest done one keeps its own.
    const subs = shown.filter((t) => t.parentId !== null).map((t) => t.parentId!.slice(-8));
    expect(new Set(subs)).toEqual(new Set(["20250109"]));
  });

  it("counts done and missed days and draws the last fourteen dots", async () => {
    const { engine, id } = await setup("2025-01-20");
    const r = getRoutine(engine, id)!;
    await completeTask(engine, await materialize(engine, r, "2025-01-18"));
    await skipOccurrence(engine, resolveTask(engine, occurrenceId(id, "2025-01-19"))!);
    const stats = routineStats(getRoutine(engine, id)!, "2025-01-20", occurrenceIndex(engine));
    expect(stats.done).toBe(1);
    expect(stats.missed).toBe(17);
    expect(stats.dots).toHaveLength(14);
    expect(stats.dots.slice(-3)).toEqual([
      { date: "2025-01-18", state: "done" },
      { date: "2025-01-19", state: "skipped" },
      { date: "2025-01-20", state: "open" },
    ]);
  });
});

describe("two devices", () => {
  it("both materialise the same occurrence at once and converge", async () => {
    const { engine: a, id } = await setup("2025-01-10");
    const b = await openTestEngine({ device: "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee", now: () => NOON("2025-01-10") + 5 });
    exchange(a, b);
    const occ = occurrenceId(id, "2025-01-11");
    // Offline, each device completes the same virtual occurrence, and B also adds a subtask.
    await completeTask(a, resolveTask(a, occ)!);
    await createSubtask(b, resolveTask(b, occ)!, { title: "Hips" });
    exchange(a, b);
    exchange(b, a);
    for (const e of [a, b]) {
      expect(liveTasks(e).filter((t) => t.routineId === id)).toHaveLength(1);
      expect(liveTask(e, occ)!.done).toBe(true);
    }
    const dump = (e: RecordEngine) =>
      allCellsOf(e).map((c) => `${c.t}/${c.id}/${c.f}=${JSON.stringify(c.v)}@${c.h}`).sort();
    expect(dump(a)).toEqual(dump(b));
    expect(occurrenceIndex(a).get(id)!.size).toBe(1);
  });

  it("prefers a migrated task over an occ- record for the same date", async () => {
    const { engine, id } = await setup("2025-01-10");
    await materialize(engine, getRoutine(engine, id)!, "2025-01-11");
    await engine.set("task", "older-task", { title: "Old", routine_id: id, occurrence: "2025-01-11" });
    expect(occurrenceIndex(engine).get(id)!.get("2025-01-11")!.id).toBe("older-task");
  });
});

describe("undo and the calendar", () => {
  it("undoing the completion of a virtual occurrence puts the virtual one back", async () => {
    const { engine, id } = await setup("2025-01-10");
    const occ = occurrenceId(id, "2025-01-10");
    const recording = await recordUndo(engine, (view) => completeTask(view, resolveTask(view, occ)!));
    expect(liveTask(engine, occ)!.done).toBe(true);
    await recording.undo();
    expect(liveTask(engine, occ)).toBeUndefined();
    expect(liveTask(engine, checklistId(occ, 0))).toBeUndefined();
    expect(resolveTask(engine, occ)).toMatchObject({ virtual: true, done: false });
  });

  it("undoing a rename of a stored occurrence takes back its own flag too", async () => {
    const { engine, id } = await setup("2025-01-10");
    const occ = (await materialize(engine, getRoutine(engine, id)!, "2025-01-12")).id;
    const recording = await recordUndo(engine, (view) => view.set("task", occ, { title: "Gym" }));
    expect(engine.get("task", occ)!.fields.own_title).toBe(true);
    await recording.undo();
    expect(engine.get("task", occ)!.fields.own_title).toBeNull();
    await engine.set("routine", id, { title: "Yoga" });
    expect(resolveTask(engine, occ)!.title).toBe("Yoga");
  });

  it("lists calendar occurrences, with a late slot that runs past midnight", async () => {
    const { engine, id } = await setup("2025-01-10", { time: "23:30", duration: 60, tz: "Europe/Berlin" });
    await engine.set("task", "plain", { title: "Plain", due: "2025-01-11" });
    const onCalendar = calendarOccurrences(engine, "2025-01-11", "2025-01-13");
    expect(onCalendar.map((t) => t.due)).toEqual(["2025-01-11", "2025-01-12"]);
    const withSlots = withCalendarOccurrences(engine, liveTasks(engine), "2025-01-11", "2025-01-13", "Europe/Berlin");
    expect(withSlots.map((t) => t.due)).toEqual(["2025-01-11", "2025-01-10", "2025-01-11", "2025-01-12"]);
    expect(slotBlocks(withSlots)[0]).toMatchObject({ id: `slot-${occurrenceId(id, "2025-01-10")}`, time: "23:30", duration: 60, slot: true });
    const span = slotSpan(withSlots[1]!, "Europe/Berlin")!;
    expect(new Date(span[1]).toISOString()).toBe("2025-01-10T23:30:00.000Z");
    // Lists keep plain and done tasks, then the routines' open occurrences.
    expect(withRoutines(engine, liveTasks(engine), { today: "2025-01-10", overdue: false }).map((t) => t.id)).toEqual([
      "plain",
      occurrenceId(id, "2025-01-10"),
    ]);
  });
});

describe("missed summary (property)", () => {
  it("agrees with the full missed list for random rules and stored occurrences", async () => {
    const rnd = seededRandom();
    console.log(`missed summary seed ${rnd.seed}`);
    const codes = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];
    for (let round = 0; round < 40; round++) {
      const freq = rnd.pick(["daily", "weekly", "monthly"] as const);
      const raw: Record<string, unknown> = { freq, interval: rnd.pick([1, 1, 2, 3]) };
      if (freq === "weekly") raw.byday = [rnd.pick(codes), rnd.pick(codes)];
      if (rnd.random() < 0.3) raw.count = rnd.int(1, 60);
      const start = addDays("2024-01-01", rnd.int(0, 300));
      const today = addDays(start, rnd.int(-5, 500));
      const { engine, id } = await setup(today, { rule: normalizeRule(raw)!, start, time: rnd.random() < 0.5 ? "08:00" : null });
      const routine = getRoutine(engine, id)!;
      // Touch some dates: done, skipped, open, moved.
      for (let k = 0; k < rnd.int(0, 6); k++) {
        const d = addDays(routine.startDate, rnd.int(0, 500));
        const occ = resolveTask(engine, occurrenceId(id, d));
        if (!occ || occ.done || occ.skipped) continue;
        const action = rnd.int(0, 3);
        if (action === 0) await completeTask(engine, occ);
        else if (action === 1) await skipOccurrence(engine, occ);
        else if (action === 2) await materialize(engine, routine, d);
        else await rescheduleOccurrence(engine, occ, { date: addDays(d, rnd.int(-3, 3)), time: "21:00" });
      }
      const label = `seed ${rnd.seed} round ${round} ${JSON.stringify(raw)} start ${start} today ${today}`;
      const full = missed(getRoutine(engine, id)!, today, occurrenceIndex(engine));
      const summary = missedSummary(getRoutine(engine, id)!, today, occurrenceIndex(engine));
      expect(summary.count, label).toBe(full.length);
      expect(summary.latest?.id ?? null, label).toBe(full[0]?.id ?? null);
    }
  });
});

describe("next occurrence (property)", () => {
  it("is the first open one that the full listing gives", async () => {
    const rnd = seededRandom();
    console.log(`next occurrence seed ${rnd.seed}`);
    const codes = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];
    for (let round = 0; round < 40; round++) {
      const freq = rnd.pick(["daily", "weekly", "monthly"] as const);
      const raw: Record<string, unknown> = { freq, interval: rnd.pick([1, 1, 2, 3]) };
      if (freq === "weekly") raw.byday = [rnd.pick(codes), rnd.pick(codes)];
      if (rnd.random() < 0.3) raw.count = rnd.int(1, 60);
      const start = addDays("2024-01-01", rnd.int(0, 300));
      const today = addDays(start, rnd.int(-5, 500));
      const { engine, id } = await setup(today, { rule: normalizeRule(raw)!, start, time: rnd.random() < 0.5 ? "08:00" : null });
      const routine = getRoutine(engine, id)!;
      for (let k = 0; k < rnd.int(0, 8); k++) {
        const d = addDays(today, rnd.int(-10, 40));
        const occ = resolveTask(engine, occurrenceId(id, d));
        if (!occ || occ.done || occ.skipped) continue;
        const action = rnd.int(0, 3);
        if (action === 0) await completeTask(engine, occ);
        else if (action === 1) await skipOccurrence(engine, occ);
        else if (action === 2) await materialize(engine, routine, d);
        else await rescheduleOccurrence(engine, occ, { date: addDays(d, rnd.int(-3, 3)), time: "21:00" });
      }
      const now = getRoutine(engine, id)!;
      const index = occurrenceIndex(engine);
      // What the full listing of the first window gives.
      const listed = occurrences(now, today, addDays(today, 62), index).find((t) => !t.done) ?? null;
      const next = nextOccurrence(now, today, index);
      const label = `seed ${rnd.seed} round ${round} ${JSON.stringify(raw)} start ${start} today ${today}`;
      if (listed) expect(next?.id ?? null, label).toBe(listed.id);
      else expect(next === null || next.due! > addDays(today, 62), label).toBe(true);
    }
  });
});
