// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setUndoToaster } from "../../../../core/data/undo";
import { manualClock, openTestEngine } from "../../testing/engine";
import { normalizeRule } from "../recurrence";
import { createRoutine, deleteRoutine, liveRoutine, occurrenceId, resolveTask } from "../routines";
import { createTask } from "../writes/create";
import { parkDraft, takeDraft } from "./drafts";
import { clearScopeQueue, currentScopeRequest } from "./scopeQueue";
import { answerScope, editTaskFields } from "./taskEdits";

const TODAY = "2025-01-10";

async function setup() {
  const clock = manualClock(new Date(`${TODAY}T12:00:00`).getTime());
  const engine = await openTestEngine({ now: clock.now });
  const rid = await createRoutine(engine, { title: "Stretch", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01" }, TODAY);
  return { engine, rid, occ: occurrenceId(rid, TODAY) };
}

beforeEach(() => {
  clearScopeQueue();
  setUndoToaster(() => ({ dismiss: () => undefined, isShown: () => true }));
});
afterEach(() => setUndoToaster(null));

describe("edits from the detail", () => {
  it("a virtual occurrence opens without a write, and a title edit asks first", async () => {
    const { engine, occ } = await setup();
    const task = resolveTask(engine, occ)!;
    expect(task.virtual).toBe(true);
    expect(engine.get("task", occ)).toBeUndefined();
    await editTaskFields(engine, task, { title: "Stretch well" }, { title: "Stretch well" });
    expect(engine.get("task", occ)).toBeUndefined();
    const request = currentScopeRequest()!;
    expect(request.occurrence.id).toBe(occ);
    await answerScope(engine, request, "this");
    expect(resolveTask(engine, occ)!.title).toBe("Stretch well");
    expect(currentScopeRequest()).toBeNull();
  });

  it("'All occurrences' changes the routine", async () => {
    const { engine, rid, occ } = await setup();
    await editTaskFields(engine, resolveTask(engine, occ)!, { priority: 1 }, { priority: 1 });
    await answerScope(engine, currentScopeRequest()!, "all");
    expect(liveRoutine(engine, rid)!.priority).toBe(1);
  });

  it("drops a request whose routine is gone, writing nothing", async () => {
    const { engine, rid, occ } = await setup();
    await editTaskFields(engine, resolveTask(engine, occ)!, { title: "X" }, { title: "X" });
    await deleteRoutine(engine, liveRoutine(engine, rid)!);
    await answerScope(engine, currentScopeRequest()!, "this");
    expect(engine.get("task", occ)).toBeUndefined();
  });

  it("a plain task is written at once", async () => {
    const { engine } = await setup();
    const id = await createTask(engine, { title: "Call", projectId: null });
    await editTaskFields(engine, resolveTask(engine, id)!, { title: "Call Ann" }, { title: "Call Ann" });
    expect(resolveTask(engine, id)!.title).toBe("Call Ann");
    expect(currentScopeRequest()).toBeNull();
  });
});

describe("parked drafts", () => {
  it("are taken once, and an unreadable store reads as empty", () => {
    parkDraft("a.title", "Half typed");
    parkDraft("b.description", "Notes");
    expect(takeDraft("a.title")).toBe("Half typed");
    expect(takeDraft("a.title")).toBeNull();
    expect(takeDraft("b.description")).toBe("Notes");
    localStorage.setItem("hollyvane.ticket.drafts", "{not json");
    expect(takeDraft("b.description")).toBeNull();
  });
});
