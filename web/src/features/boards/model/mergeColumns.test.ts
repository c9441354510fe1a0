import { describe, expect, it } from "vitest";
import type { Column, ColumnKind } from "../../tasks";
import { dropColumn, mergeColumns, mergedColumnOf } from "./mergeColumns";

const board = (boardId: string, ...spec: [string, ColumnKind][]) => ({
  boardId,
  columns: spec.map(([name, kind], i): Column => ({ id: `${boardId}-${i}`, boardId, name, kind, order: String(i), virtual: false, wipLimit: null })),
});

describe("mergeColumns", () => {
  it("a board's own first to-do column folds into the common one", () => {
    const boards = [
      board("a", ["To do", "todo"], ["In progress", "doing"], ["Done", "done"]),
      board("b", ["To do", "todo"], ["Done", "done"]),
      board("c", ["Backlog", "todo"], ["Doing ", "doing"], ["done", "done"]),
    ];
    const merged = mergeColumns(boards);
    expect(merged.map((m) => m.name)).toEqual(["To do", "In progress", "Done"]);
    expect(merged[0]?.aliases).toEqual(["Backlog"]);
    expect(mergedColumnOf(merged, boards[2]!.columns[0]!)?.name).toBe("To do");
    expect(mergedColumnOf(merged, boards[2]!.columns[2]!)?.name).toBe("Done");
  });

  it("keeps a first column that another board shares, or when the board has the common one", () => {
    const merged = mergeColumns([
      board("a", ["To do", "todo"], ["Done", "done"]),
      board("b", ["To do", "todo"], ["Done", "done"]),
      board("c", ["Ideas", "todo"], ["Done", "done"]),
      board("d", ["Ideas", "todo"], ["Done", "done"]),
      board("e", ["Later", "todo"], ["To do", "todo"], ["Done", "done"]),
    ]);
    expect(merged.map((m) => m.name)).toEqual(["To do", "Ideas", "Later", "Done"]);
  });

  it("sorts by kind, then rank, then first seen; ties of the common key go to the first seen", () => {
    const merged = mergeColumns([board("a", ["Done", "done"], ["A", "todo"], ["B", "todo"]), board("b", ["C", "todo"], ["A", "todo"])]);
    expect(merged.map((m) => m.name)).toEqual(["A", "C", "B", "Done"]);
    expect(merged[0]?.aliases).toEqual([]);
    const tie = mergeColumns([board("a", ["X", "todo"]), board("b", ["Y", "todo"])]);
    expect(tie.map((m) => [m.name, m.aliases])).toEqual([["X", ["Y"]]]);
  });

  it("drops go to a member, the same key, the current column of that kind, else columnFor", () => {
    const a = board("a", ["To do", "todo"], ["Review", "doing"], ["Done", "done"]);
    const c = board("c", ["Backlog", "todo"], ["Doing", "doing"], ["Closed", "done"]);
    const merged = mergeColumns([a, c]);
    const byName = (n: string) => merged.find((m) => m.name === n)!;
    expect(dropColumn(byName("To do"), c.columns, c.columns[2])?.name).toBe("Backlog");
    expect(dropColumn(byName("Review"), c.columns, c.columns[1])?.name).toBe("Doing");
    expect(dropColumn(byName("Review"), c.columns, c.columns[0])?.name).toBe("Doing");
    expect(dropColumn(byName("Done"), c.columns, c.columns[0])?.name).toBe("Closed");
  });
});
