import { describe, expect, it } from "vitest";
import { taskFromFields, type Task } from "../../tasks";
import { suggestionReasons, topThree, whatNextRanking, type RankingContext } from "./ranking";

const today = "2026-03-10";

function task(id: string, fields: Record<string, unknown> = {}): Task {
  return taskFromFields(id, { title: id, done: false, order: "V", priority: 4, created_at: 1000, ...fields });
}

const ctx = (over: Partial<RankingContext> = {}): RankingContext => ({ today, minutes: 30, minutesPerPoint: 30, energy: "med", ...over });
const ids = (list: readonly Task[]) => list.map((t) => t.id);

describe("what next ranking", () => {
  it("puts what fits the time first, then what suits the energy, urgency, priority, creation, id", () => {
    const list = [
      task("big", { effort: "xl" }),
      task("frog", { effort: "s", frog: true }),
      task("m-late", { effort: "m", due: "2026-03-01" }),
      task("s-p1", { effort: "s", priority: 1 }),
      task("s-today", { effort: "s", due: today }),
      task("s-old", { effort: "s", created_at: 10 }),
      task("s-b", { effort: "s" }),
      task("s-a", { effort: "s" }),
    ];
    // 30 minutes at 30 per point: only one point fits; medium energy takes S and M, not a frog.
    expect(ids(whatNextRanking(list, ctx()))).toEqual(["s-today", "s-p1", "s-old", "s-a", "s-b", "frog", "m-late", "big"]);
  });

  it.each([
    ["low", ["s", "unsized", "l", "m", "frog"]],
    ["med", ["m", "s", "unsized", "l", "frog"]],
    ["high", ["l", "frog", "m", "s", "unsized"]],
  ] as const)("%s energy, with two hours at hand: %j", (energy, order) => {
    const list = [task("l", { effort: "l", created_at: 1 }), task("m", { effort: "m", created_at: 2 }), task("frog", { effort: "m", frog: true, created_at: 3 }), task("s", { effort: "s", created_at: 4 }), task("unsized", { created_at: 5 })];
    expect(ids(whatNextRanking(list, ctx({ energy, minutes: 120 })))).toEqual(order);
  });

  it("with a quarter hour a small task fits however long a point takes, a frog doesn't", () => {
    const list = [task("frog", { effort: "s", frog: true, created_at: 1 }), task("s", { effort: "s", created_at: 2 })];
    expect(ids(whatNextRanking(list, ctx({ minutes: 15, minutesPerPoint: 60 })))).toEqual(["s", "frog"]);
    expect(suggestionReasons(list[1]!, ctx({ minutes: 15, minutesPerPoint: 60 }))).toEqual(["small: a 5-minute start counts", "you said medium energy"]);
  });

  it("leaves out done, trashed and paused repeating tasks; open-ended counts no minutes", () => {
    const list = [task("done", { done: true }), task("gone", { deleted_at: 5 }), task("paused", { repeat: { every: 1, unit: "day" }, repeat_paused: true }), task("open", { effort: "open" })];
    expect(ids(whatNextRanking(list, ctx()))).toEqual(["open"]);
  });
});

describe("Top 3 for today", () => {
  const list = [
    task("later-p1", { priority: 1, effort: "s" }),
    task("today-p3", { priority: 3, due: today }),
    task("late-p2", { priority: 2, due: "2026-03-02" }),
    task("frog2", { frog: true, due: "2026-03-20" }),
    task("frog1", { frog: true, due: today }),
  ];

  it("takes the best frog, then what is due by today by priority, then What next", () => {
    expect(ids(topThree(list, ctx(), []))).toEqual(["frog1", "late-p2", "today-p3"]);
  });

  it("drops swapped tasks and fills up from the rest", () => {
    expect(ids(topThree(list, ctx(), ["late-p2", "frog1"]))).toEqual(["today-p3", "later-p1", "frog2"]);
  });
});

describe("suggestion reasons", () => {
  it("says why: fits, urgency, frog, priority, energy", () => {
    expect(suggestionReasons(task("a", { effort: "s", due: "2026-03-01", priority: 2 }), ctx())).toEqual(["fits 30 min", "overdue", "P2", "you said medium energy"]);
    expect(suggestionReasons(task("b", { effort: "xl", frog: true, due: today }), ctx({ energy: "high" }))).toEqual(["about 150 min", "due today", "the frog", "you said high energy"]);
  });
});
