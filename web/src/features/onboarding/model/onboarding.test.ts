import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../tasks/testing/engine";
import {
  beginSetup,
  checklistVisible,
  finishSetup,
  hideChecklist,
  itemsDone,
  markDone,
  pauseSetup,
  resumeSetup,
  setupDecision,
  setupOpen,
  setupPaused,
  syncSettled,
} from "./onboarding";
import { onboardingState, readOnboarding } from "./onboarding";

it("reads only true flags, and a known step", () => {
  const state = readOnboarding({ started: "yes", dismissed: true, setup_step: "later", did_task: true, did_note: 1, hint_board: true, hint_home: false });
  expect(state).toMatchObject({ started: false, dismissed: true, setupStep: null, setupDone: false });
  expect([...state.did]).toEqual(["task"]);
  expect(readOnboarding(undefined).setupStep).toBeNull();
  expect(readOnboarding({ setup_step: "adhd" }).setupStep).toBe("adhd");
});


describe("the setup decision", () => {
  const fresh = readOnboarding({});
  it.each([
    ["before any sync", fresh, false, false, null],
    ["a new account after its sync", fresh, true, false, "begin"],
    ["an account with data", fresh, true, true, "skip"],
    ["a dismissed checklist", readOnboarding({ dismissed: true }), true, false, null],
    ["a setup already done", readOnboarding({ setup_done: true }), true, false, null],
    ["a setup under way", readOnboarding({ setup_step: "project" }), true, false, null],
  ] as const)("%s", (_name, state, settled, hasData, decision) => {
    expect(setupDecision(state, settled, hasData)).toBe(decision);
  });

  it.each([
    [{ lastSyncedAt: null, lastError: null, status: "idle" }, false],
    [{ lastSyncedAt: 5, lastError: null, status: "idle" }, true],
    [{ lastSyncedAt: 5, lastError: "offline", status: "offline" }, false],
    [{ lastSyncedAt: 5, lastError: null, status: "syncing" }, false],
  ])("a sync %j has settled: %s", (sync, settled) => {
    expect(syncSettled(sync)).toBe(settled);
  });
});

describe("the onboarding record", () => {
  it("opens, pauses, resumes and finishes the setup", async () => {
    const engine = await openTestEngine();
    await beginSetup(engine);
    let s = onboardingState(engine);
    expect([s.setupStep, setupOpen(s), checklistVisible(s)]).toEqual(["google", true, false]);
    await pauseSetup(engine);
    s = onboardingState(engine);
    expect([setupOpen(s), setupPaused(s), checklistVisible(s)]).toEqual([false, true, true]);
    await resumeSetup(engine);
    expect(setupOpen(onboardingState(engine))).toBe(true);
    await finishSetup(engine);
    s = onboardingState(engine);
    expect([s.setupStep, s.setupDone, setupOpen(s), checklistVisible(s)]).toEqual([null, true, false, true]);
    await hideChecklist(engine);
    expect(checklistVisible(onboardingState(engine))).toBe(false);
  });

  it("never begins the setup while a counted record exists, trashed ones included", async () => {
    const engine = await openTestEngine();
    await engine.set("note", "n1", { title: "Old", deleted_at: 1 });
    await beginSetup(engine);
    const s = onboardingState(engine);
    expect(s.setupStep).toBeNull();
    expect(s.setupDone).toBe(true);
  });

  it("takes the default templates and their folder for a new account's own", async () => {
    const engine = await openTestEngine();
    await engine.set("folder", "tpl-folder", { name: "Templates" });
    await engine.set("note", "tpl-meeting-notes", { title: "Meeting notes", is_template: true });
    await beginSetup(engine);
    expect(onboardingState(engine).setupStep).toBe("google");
    expect(itemsDone(engine, onboardingState(engine)).has("note")).toBe(false);
    // A template the person made is theirs.
    await engine.set("note", "n1", { title: "Standup", is_template: true });
    expect(itemsDone(engine, onboardingState(engine)).has("note")).toBe(true);
  });

  it("follows the records asked about again after each change", async () => {
    const engine = await openTestEngine();
    const done = () => [...itemsDone(engine, onboardingState(engine))].sort();
    expect(done()).toEqual([]);
    await engine.set("note", "n1", { title: "Plans" });
    expect(done()).toEqual(["note"]);
    await engine.set("block", "b1", { start: 1 });
    expect(done()).toEqual(["calendar", "note"]);
    await engine.set("task", "t1", { title: "Call" });
    expect(done()).toEqual(["calendar", "note", "task"]);
  });

  it("ticks items by records or by their flag", async () => {
    const engine = await openTestEngine();
    await engine.set("block", "b1", { start: 1 });
    await markDone(engine, "palette");
    expect([...itemsDone(engine, onboardingState(engine))].sort()).toEqual(["calendar", "palette"]);
  });
});
