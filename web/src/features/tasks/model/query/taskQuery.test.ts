import { describe, expect, it } from "vitest";
import { taskFromFields, type Task } from "../records/task";
import {
  byId,
  compareNullsLast,
  DATE_BUCKETS,
  inDateBucket,
  isPriority,
  isString,
  matchesText,
  pickAllowed,
  readList,
  readObject,
  sameMembers,
  taskComparator,
  toggleMember,
} from "./taskQuery";

const task = (id: string, fields: Record<string, unknown>): Task => taskFromFields(id, { title: id, ...fields });
const TODAY = "2025-06-11";

describe("filters", () => {
  it.each([
    ["2025-06-10", ["overdue"]],
    ["2025-06-11", ["today", "week"]],
    ["2025-06-17", ["week"]],
    ["2025-06-18", []],
    [null, ["nodate"]],
  ])("a task due %s is in %j", (due, buckets) => {
    const t = task("t", { due });
    expect(DATE_BUCKETS.map((b) => b.key).filter((b) => inDateBucket(t, b, TODAY))).toEqual(buckets);
  });

  it("matches every word of the query in the title or description", () => {
    const t = task("t", { title: "buy oat milk", description: "From the Shop" });
    expect(matchesText(t, "milk  Buy")).toBe(true);
    expect(matchesText(t, "milk bread")).toBe(false);
    expect(matchesText(t, "shop")).toBe(true);
    expect(matchesText(t, "   ")).toBe(true);
  });
});

describe("sorting", () => {
  const tasks = [
    task("a", { due: "2025-06-12", due_time: "09:00", priority: 3 }),
    task("b", { due: "2025-06-12", priority: 1 }),
    task("c", { due: null, priority: 1 }),
    task("d", { due: "2025-06-10", priority: 4 }),
    task("e", { due: "2025-06-12", due_time: "08:00", priority: 2 }),
  ];
  const order = (sort: Parameters<typeof taskComparator>[0], dir: 1 | -1, list = tasks) =>
    [...list].sort((x, y) => taskComparator(sort, dir)(x, y) || byId(x, y)).map((t) => t.id);

  it("by due date keeps undated tasks last and timed ones first on a day, in either direction", () => {
    expect(order("due", 1)).toEqual(["d", "e", "a", "b", "c"]);
    expect(order("due", -1)).toEqual(["a", "e", "b", "d", "c"]);
  });

  it("by priority, then due date ascending", () => {
    expect(order("priority", 1)).toEqual(["b", "c", "e", "a", "d"]);
    expect(order("priority", -1)).toEqual(["d", "a", "e", "b", "c"]);
  });

  it("by title with numbers and accents, blank titles last", () => {
    const list = [task("1", { title: "Task 10" }), task("2", { title: "" }), task("3", { title: "élan" }), task("4", { title: "Task 2" }), task("5", { title: "Elan" })];
    expect(order("title", 1, list)).toEqual(["3", "5", "4", "1", "2"]);
    expect(order("title", -1, list)).toEqual(["1", "4", "3", "5", "2"]);
  });

  it("by creation, newest first in direction 1", () => {
    const list = [task("old", { created_at: 1 }), task("new", { created_at: 5 }), task("none", {})];
    expect(order("created", 1, list)).toEqual(["new", "old", "none"]);
  });

  it("compares absent values last whatever the direction", () => {
    expect(compareNullsLast(null, 1, 1)).toBe(1);
    expect(compareNullsLast(null, 1, -1)).toBe(1);
    expect(compareNullsLast(2, 1, -1)).toBe(-1);
    expect(compareNullsLast(undefined, null, 1)).toBe(0);
  });
});

describe("stored preferences", () => {
  it("read tolerantly", () => {
    expect(readObject("[1,2]")).toEqual({});
    expect(readObject("{oops")).toEqual({});
    expect(readObject('{"a":1}')).toEqual({ a: 1 });
    expect(pickAllowed("title", ["due", "title"], "due")).toBe("title");
    expect(pickAllowed("size", ["due", "title"], "due")).toBe("due");
    expect(readList([1, "x", 2, 2, 9], isPriority, [])).toEqual([1, 2]);
    expect(readList("x", isString, ["d"])).toEqual(["d"]);
    expect(toggleMember([1, 2], 2)).toEqual([1]);
    expect(toggleMember([1], 3)).toEqual([1, 3]);
    expect(sameMembers([1, 2, 2], [2, 1])).toBe(true);
    expect(sameMembers([1], [1, 2])).toBe(false);
  });
});
