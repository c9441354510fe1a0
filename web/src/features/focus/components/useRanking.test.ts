// What next's suggestions as Home lists them: best first with where and why,
// the task of a running focus session left out, a break's task kept.
import { describe, expect, it } from "vitest";
import { startSession } from "../../progress";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { whatNextSuggestions } from "./useRanking";

const T0 = new Date(2026, 2, 10, 9).getTime();

async function setup() {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  await engine.set("project", "p1", { name: "Home", created_at: 1, deleted_at: null, order: "V" });
  const task = (id: string, fields: Record<string, unknown>) => engine.set("task", id, { title: id, done: false, order: `a${id}`, priority: 4, created_at: 1, deleted_at: null, ...fields });
  await task("big", { effort: "xl", priority: 1 });
  await task("small", { effort: "s", project_id: "p1", due: "2026-03-09" });
  await task("done", { effort: "s", done: true, done_at: T0 - 1 });
  return engine;
}

describe("What next suggestions", () => {
  it("ranks the open tasks with their project and reasons", async () => {
    const engine = await setup();
    const list = whatNextSuggestions(engine, { energy: "med", minutes: 30 });
    expect(list.map((s) => [s.task.id, s.where, s.reasons.join(" · ")])).toEqual([
      ["small", "Home", "fits 30 min · overdue · you said medium energy"],
      ["big", "Inbox", "about 150 min · P1"],
    ]);
  });

  it("leaves out the task a focus session is running on, but not a break's", async () => {
    const engine = await setup();
    await startSession(engine, { taskId: "small", kind: "focus", planned: 25 });
    expect(whatNextSuggestions(engine, { energy: "med", minutes: 30 }).map((s) => s.task.id)).toEqual(["big"]);
    await startSession(engine, { taskId: "small", kind: "break", planned: 5 });
    expect(whatNextSuggestions(engine, { energy: "med", minutes: 30 }).map((s) => s.task.id)).toEqual(["small", "big"]);
  });
});
