import { expect, it } from "vitest";
import { openTestEngine } from "../../tasks/testing/engine";
import { dismissHint, onboardingState, readOnboarding } from "./onboarding";

it("reads only true flags, and a known step", () => {
  const state = readOnboarding({ started: "yes", dismissed: true, setup_step: "later", did_task: true, did_note: 1, hint_board: true, hint_home: false });
  expect(state).toMatchObject({ started: false, dismissed: true, setupStep: null, setupDone: false });
  expect([...state.did]).toEqual(["task"]);
  expect([...state.hints]).toEqual(["board"]);
  expect(readOnboarding(undefined).setupStep).toBeNull();
  expect(readOnboarding({ setup_step: "adhd" }).setupStep).toBe("adhd");
});

it("dismisses a hint in the synced record", async () => {
  const engine = await openTestEngine();
  await dismissHint(engine, "task_keys");
  expect(onboardingState(engine).hints.has("task_keys")).toBe(true);
  expect(engine.get("setting", "onboarding")!.fields).toEqual(expect.objectContaining({ hint_task_keys: true }));
});
