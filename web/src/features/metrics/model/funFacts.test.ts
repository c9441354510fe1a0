import { describe, expect, it } from "vitest";
import { gameData } from "../../progress";
import { openTestEngine } from "../../tasks/testing/engine";
import { funFacts } from "./funFacts";

describe("fun facts", () => {
  it("finds the weekday with most points, frogs, the biggest day (a later one winning a tie) and the longest block", async () => {
    const now = new Date(2026, 2, 20, 12).getTime();
    const engine = await openTestEngine({ now: () => now });
    const done = (id: string, d: number, fields: Record<string, unknown> = {}) =>
      engine.set("task", id, { title: id, order: id, done: true, done_at: new Date(2026, 2, d, 10).getTime(), ...fields });
    await done("a", 9, { effort: "xl" }); // Monday, 5 points
    await done("b", 10, { frog: true }); // Tuesday
    await done("c", 10);
    await done("d", 11);
    await done("e", 11);
    await engine.set("block", "k", { task_id: "a", date: "2026-03-09", time: "08:00", duration: 95 });
    const facts = funFacts(gameData(engine), now, undefined);
    expect(facts).toMatchObject({ tasks: 5, points: 9, frogs: 1, weekday: { day: 1, points: 5 }, biggest: { date: "2026-03-11", count: 2 }, longest: 95 });
  });
});
