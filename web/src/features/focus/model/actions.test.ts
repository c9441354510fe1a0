import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setUndoToaster, type ToastRequest } from "../../../core/data/undo";
import type { RecordEngine } from "../../../core/data/engine";
import { seededRandom, testSeed } from "../../../lib/random";
import { openSessions, readSessions, startSession } from "../../progress";
import { liveTask } from "../../tasks";
import { exchange, manualClock, openTestEngine } from "../../tasks/testing/engine";
import { register } from "../register";
import { applyEndChoice, closeExpired, justFiveMinutes, pauseTimer, resumeTimer, settleOpenSessions, stopToastTitle } from "./actions";
import { timerState } from "./timer";

const lengths = { focusMinutes: 25, breakMinutes: 5 };
const MIN = 60_000;
const T0 = Date.UTC(2026, 2, 10, 9);
const settle = () => new Promise((r) => setTimeout(r, 0));

let toasts: ToastRequest[] = [];
beforeEach(() => {
  toasts = [];
  setUndoToaster((request) => {
    toasts.push(request);
    return { dismiss: () => undefined, isShown: () => true };
  });
});
afterEach(() => setUndoToaster(null));

async function setup() {
  const clock = manualClock(T0);
  const engine = await openTestEngine({ now: clock.now });
  await engine.set("task", "t", { title: "Write report", done: false, order: "V", deleted_at: null, created_at: T0 - MIN });
  return { clock, engine };
}

const state = (engine: RecordEngine) => timerState(readSessions(engine), engine.now(), lengths)!;

describe("the timer's writes", () => {
  it("closes a forgotten 25-minute focus at 25 minutes once 75 have passed", async () => {
    const { clock, engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "focus" });
    clock.advance(74 * MIN);
    expect(await closeExpired(engine, state(engine))).toBe(false);
    clock.advance(MIN);
    expect(await closeExpired(engine, state(engine))).toBe(true);
    expect(readSessions(engine)[0]).toMatchObject({ start: T0, end: T0 + 25 * MIN });
  });

  it("Keep going on a five becomes focus from the same start, without a plan", async () => {
    const { clock, engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "five", planned: 5 });
    clock.advance(5 * MIN);
    await applyEndChoice(engine, state(engine).session, "keep-going");
    const s = state(engine);
    expect(s.session).toMatchObject({ kind: "focus", planned: null, start: T0 });
    expect(s.remainingMs).toBe(20 * MIN);
  });

  it("pauses with the time left and resumes a session planned for it", async () => {
    const { clock, engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "focus" });
    clock.advance(17.5 * MIN);
    const paused = await pauseTimer(engine, state(engine));
    expect(paused).toEqual({ kind: "focus", taskId: "t", remainingMs: 7.5 * MIN, plannedMs: 25 * MIN, at: T0 + 17.5 * MIN });
    expect(openSessions(engine)).toHaveLength(0);
    clock.advance(MIN);
    await resumeTimer(engine, paused!);
    expect(state(engine).session).toMatchObject({ kind: "focus", taskId: "t", planned: 7.5 });
  });

  it("a manual timer can't be paused: it has no plan", async () => {
    const { engine } = await setup();
    await startSession(engine, { taskId: null, kind: "manual" });
    expect(await pauseTimer(engine, state(engine))).toBeNull();
    expect(openSessions(engine)).toHaveLength(1);
  });

  it("words the stop: logged minutes, a stop under a minute, nothing for a break", async () => {
    const { engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "focus" });
    const s = state(engine).session;
    expect(stopToastTitle(s, T0 + 25 * MIN)).toBe("Logged 25 min");
    expect(stopToastTitle(s, T0 + 90 * MIN)).toBe("Logged 1 h 30 min");
    expect(stopToastTitle(s, T0 + 20_000)).toBe("Timer stopped");
    expect(stopToastTitle({ ...s, kind: "break" }, T0 + 25 * MIN)).toBeNull();
  });

  it("a break whose task was finished elsewhere asks for the next one", async () => {
    const { engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "break" });
    await engine.set("task", "t", { done: true, done_at: T0 });
    expect(await applyEndChoice(engine, state(engine).session, "back")).toBe("what-next");
    expect(openSessions(engine)).toHaveLength(0);
  });

  it("Back to it starts a focus for the break's task; Take a break ends the focus", async () => {
    const { clock, engine } = await setup();
    await startSession(engine, { taskId: "t", kind: "focus" });
    clock.advance(25 * MIN);
    await applyEndChoice(engine, state(engine).session, "break");
    expect(openSessions(engine).map((s) => s.kind)).toEqual(["break"]);
    clock.advance(5 * MIN);
    expect(await applyEndChoice(engine, state(engine).session, "back")).toBe("done");
    expect(openSessions(engine).map((s) => [s.kind, s.taskId])).toEqual([["focus", "t"]]);
  });
});

describe("Just 5 minutes", () => {
  it("starts a five, moves the task to its first doing column and offers one undo", async () => {
    const { engine } = await setup();
    expect(await justFiveMinutes(engine, "t")).toBe(true);
    expect(openSessions(engine).map((s) => [s.kind, s.taskId])).toEqual([["five", "t"]]);
    expect(liveTask(engine, "t")).toMatchObject({ status: "inbox-doing", startedAt: T0 });
    expect(toasts.map((t) => [t.title, t.description])).toEqual([["Started — 5 minutes, that’s all", "Write report"]]);
  });

  it("leaves a task already in a doing column where it is", async () => {
    const { engine } = await setup();
    await engine.set("task", "t", { status: "inbox-doing", started_at: T0 - 5 * MIN });
    await justFiveMinutes(engine, "t");
    expect(liveTask(engine, "t")).toMatchObject({ status: "inbox-doing", startedAt: T0 - 5 * MIN });
  });

  it("does nothing for a trashed task", async () => {
    const { engine } = await setup();
    await engine.set("task", "t", { deleted_at: T0 });
    expect(await justFiveMinutes(engine, "t")).toBe(false);
    expect(readSessions(engine)).toHaveLength(0);
  });
});

describe("timers started on two devices", () => {
  it("closes the earlier sessions at the latest start", async () => {
    const { engine } = await setup();
    await engine.set("session", "a", { task_id: "t", start: T0, end: null, kind: "focus" });
    await engine.set("session", "b", { task_id: null, start: T0 + MIN, end: null, kind: "manual" });
    expect(await settleOpenSessions(engine)).toBe(1);
    expect(readSessions(engine).map((s) => [s.id, s.end])).toEqual([
      ["a", T0 + MIN],
      ["b", null],
    ]);
  });

  it("converge on one open session, whatever the order of starts, stops and syncs", async () => {
    const seed = testSeed("focus timers on two devices");
    const rnd = seededRandom(seed);
    const clock = manualClock(T0);
    const a = await openTestEngine({ now: clock.now });
    const b = await openTestEngine({ now: clock.now });
    const stops = [register(a), register(b)];
    for (let round = 0; round < 40; round++) {
      for (const engine of [a, b]) {
        clock.advance(rnd.int(0, 3) * MIN);
        const roll = rnd.random();
        if (roll < 0.5) await startSession(engine, { taskId: rnd.pick(["t", "u", null]), kind: rnd.pick(["focus", "five", "break", "manual"] as const) });
        else if (roll < 0.65) {
          const open = openSessions(engine);
          const s = open[open.length - 1];
          if (s) await engine.set("session", s.id, { end: engine.now() });
        }
      }
      if (rnd.random() < 0.35) {
        exchange(a, b);
        exchange(b, a);
        for (let i = 0; i < 4; i++) await settle();
      }
    }
    // Both start once more before the last sync: the case the settling is for.
    await startSession(a, { taskId: "t", kind: "focus" });
    clock.advance(rnd.int(0, 2) * MIN);
    await startSession(b, { taskId: "u", kind: "focus" });
    for (let i = 0; i < 3; i++) {
      exchange(a, b);
      exchange(b, a);
      for (let j = 0; j < 4; j++) await settle();
    }
    const view = (e: RecordEngine) => readSessions(e).map((s) => [s.id, s.start, s.end, s.kind]);
    expect(view(a), `seed ${seed}`).toEqual(view(b));
    expect(openSessions(a).length, `seed ${seed}`).toBeLessThanOrEqual(1);
    stops.forEach((stop) => stop());
  });
});
