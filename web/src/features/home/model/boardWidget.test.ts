import { describe, expect, it } from "vitest";
import { createProject, createTask, toggleDone } from "../../tasks";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { boardSnapshot, readBoardConfig } from "./boardWidget";

const NOON = Date.UTC(2026, 4, 13, 12);
const TODAY = "2026-05-13";

describe("board snapshot widget", () => {
  it("counts a board's columns and lists the cards of one kind", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    const garden = await createProject(engine, "Garden");
    await createTask(engine, { title: "dig", projectId: garden });
    const done = await createTask(engine, { title: "seed", projectId: garden });
    await toggleDone(engine, done, true);
    await createTask(engine, { title: "inbox one", projectId: null });
    const counts = boardSnapshot(engine, { board_id: garden, show: "counts" }, TODAY);
    expect(counts.title).toBe("Garden");
    expect(counts.columns.map((c) => [c.kind, c.cards.map((t) => t.title)])).toEqual([
      ["todo", ["dig"]],
      ["doing", []],
      ["done", ["seed"]],
    ]);
    const all = boardSnapshot(engine, { board_id: "all", show: "column", column_kind: "todo" }, TODAY);
    expect([all.title, all.columnName, all.cards.map((t) => t.title).sort()]).toEqual(["All boards", "To do", ["dig", "inbox one"]]);
    const inbox = boardSnapshot(engine, {}, TODAY);
    expect([inbox.title, inbox.link, inbox.columns.flatMap((c) => c.cards).map((t) => t.title)]).toEqual(["Inbox", "/board/inbox", ["inbox one"]]);
  });

  it("leaves archived projects' cards out of All boards, as the board does", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    const old = await createProject(engine, "Old");
    await createTask(engine, { title: "shelved", projectId: old });
    await createTask(engine, { title: "inbox one", projectId: null });
    await engine.set("project", old, { archived_at: NOON });
    const all = boardSnapshot(engine, { board_id: "all", show: "column", column_kind: "todo" }, TODAY);
    expect(all.cards.map((t) => t.title)).toEqual(["inbox one"]);
    expect(boardSnapshot(engine, { board_id: old, show: "column", column_kind: "todo" }, TODAY).cards.map((t) => t.title)).toEqual(["shelved"]);
  });

  it("says when the board's project is gone", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    const garden = await createProject(engine, "Garden");
    await engine.remove("project", garden);
    const snap = boardSnapshot(engine, { board_id: garden }, TODAY);
    expect([snap.gone, snap.title, snap.columns]).toEqual([true, "Board", []]);
  });

  it("caps the cards of a column at 30 and counts the rest", async () => {
    const engine = await openTestEngine({ now: manualClock(NOON).now });
    for (let i = 0; i < 33; i++) await createTask(engine, { title: `t${i}`, projectId: null });
    const snap = boardSnapshot(engine, { show: "column", column_kind: "todo" }, TODAY);
    expect([snap.cards.length, snap.more]).toEqual([30, 3]);
  });

  it("reads bad settings as the defaults", () => {
    expect(readBoardConfig({ board_id: 5, show: "x", column_kind: "y" })).toEqual({ boardId: "inbox", show: "counts", columnKind: "doing" });
  });
});
