import { expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import { dismissedHints, dismissHint, readDismissedHints } from "./hints";

it("reads only the hints flagged true", () => {
  expect([...readDismissedHints({ started: true, did_task: true, hint_board: true, hint_home: false, hint_notes: "yes" })]).toEqual(["board"]);
  expect(readDismissedHints(undefined).size).toBe(0);
});

it("dismisses a hint in the synced record, beside the onboarding's own fields", async () => {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  await engine.set("setting", "onboarding", { started: true });
  await dismissHint(engine, "task_keys");
  expect(dismissedHints(engine).has("task_keys")).toBe(true);
  expect(engine.get("setting", "onboarding")!.fields).toEqual(expect.objectContaining({ started: true, hint_task_keys: true }));
});
