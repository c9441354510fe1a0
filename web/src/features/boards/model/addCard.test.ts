import { describe, expect, it } from "vitest";
import { boardColumns, liveTask } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import { addCardInCell } from "./addCard";

const NOW = Date.UTC(2026, 4, 10, 12);

describe("adding a ticket in a cell", () => {
  it("lands in the cell's column with the lane's priority unless one is typed; another board gets the same kind", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    await engine.set("project", "home", { name: "Home", order: "A", deleted_at: null });
    await engine.set("project", "work", { name: "Work", order: "B", deleted_at: null });
    const doing = boardColumns(engine, "home")[1]!;
    const a = await addCardInCell(engine, "Paint fence", "home", doing, "p:2");
    expect(liveTask(engine, a!)).toMatchObject({ title: "Paint fence", projectId: "home", priority: 2, status: "home-doing" });
    const b = await addCardInCell(engine, "Fix roof p1", "home", doing, "p:2");
    expect(liveTask(engine, b!)?.priority).toBe(1);
    const c = await addCardInCell(engine, "Send invoice #Work", "home", doing, "*");
    expect(liveTask(engine, c!)).toMatchObject({ projectId: "work", status: "work-doing" });
    expect(await addCardInCell(engine, "   ", "home", doing, "*")).toBeNull();
  });
});
