import { describe, expect, it } from "vitest";
import { boardColumns, liveTask } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import { writeSprint } from "../testing/sprints";
import { addCardInCell, cellSprint } from "./addCard";
import { mergeColumns } from "./mergeColumns";

const NOW = Date.UTC(2026, 4, 10, 12);

async function twoBoards() {
  const engine = await openTestEngine({ now: () => NOW });
  await engine.set("project", "home", { name: "Home", order: "A", deleted_at: null });
  await engine.set("project", "work", { name: "Work", order: "B", deleted_at: null });
  return engine;
}

describe("adding a ticket in a cell", () => {
  it("lands in the cell's column with the lane's priority unless one is typed; another board gets the same kind", async () => {
    const engine = await twoBoards();
    const doing = boardColumns(engine, "home")[1]!;
    const cell = (laneKey: string) => ({ boardId: "home", target: { column: doing }, laneKey });
    const a = await addCardInCell(engine, "Paint fence", cell("p:2"));
    expect(liveTask(engine, a!)).toMatchObject({ title: "Paint fence", projectId: "home", priority: 2, status: "home-doing" });
    const b = await addCardInCell(engine, "Fix roof p1", cell("p:2"));
    expect(liveTask(engine, b!)?.priority).toBe(1);
    const c = await addCardInCell(engine, "Send invoice #Work", cell("*"));
    expect(liveTask(engine, c!)).toMatchObject({ projectId: "work", status: "work-doing" });
    expect(await addCardInCell(engine, "   ", cell("*"))).toBeNull();
  });

  it("on All boards takes the merged column's member on the board it lands on", async () => {
    const engine = await twoBoards();
    const merged = mergeColumns(["home", "work"].map((b) => ({ boardId: b, columns: boardColumns(engine, b) })));
    const doing = merged.find((m) => m.kind === "doing")!;
    const id = await addCardInCell(engine, "Call plumber #Home", { boardId: "all", target: { merged: doing }, laneKey: "*" });
    expect(liveTask(engine, id!)).toMatchObject({ projectId: "home", status: "home-doing" });
  });

  it("plans the ticket in the lane's sprint, else the picked one, while it stays on the board or the sprint is shared", async () => {
    const engine = await twoBoards();
    await writeSprint(engine, "sprint-all-2026-05-04", { start: "2026-05-04", end: "2026-05-17" });
    await writeSprint(engine, "home-old", { board_id: "home", start: "2026-05-04", end: "2026-05-17" });
    const todo = boardColumns(engine, "home")[0]!;
    const add = async (text: string, laneKey: string, pickedSprint: string | null) =>
      liveTask(engine, (await addCardInCell(engine, text, { boardId: "home", target: { column: todo }, laneKey, pickedSprint }))!)!.sprintId;
    const cases: [string, string, string | null, string | null][] = [
      ["In the lane", "s:sprint-all-2026-05-04", null, "sprint-all-2026-05-04"],
      ["Backlog lane beats the pick", "s:", "sprint-all-2026-05-04", null],
      ["Picked", "*", "sprint-all-2026-05-04", "sprint-all-2026-05-04"],
      ["Picked board sprint", "*", "home-old", "home-old"],
      ["Shared sprint follows it away #Work", "*", "sprint-all-2026-05-04", "sprint-all-2026-05-04"],
      ["Board sprint stays home #Work", "*", "home-old", null],
      ["Board sprint lane stays home #Work", "s:home-old", null, null],
      ["No pick", "p:1", null, null],
    ];
    for (const [text, lane, pick, want] of cases) expect(await add(text, lane, pick), text).toBe(want);
  });

  it("reads the sprint a cell asks for", () => {
    expect([cellSprint("s:x", "y"), cellSprint("s:", "y"), cellSprint("*", "y"), cellSprint("p:1", null)]).toEqual(["x", null, "y", null]);
  });
});
