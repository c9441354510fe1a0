import { describe, expect, it } from "vitest";
import { levelOf, xpForLevel } from "./levels";
import { bossDefeat, levelNotice, readSeenLevel } from "./notices";
import type { Task } from "../../tasks";
import type { Bonus } from "./ledger";

const at = (level: number, epoch: number | null = 1) => ({ epoch, level: levelOf(xpForLevel(level)) });

describe("level notice", () => {
  it("stores the level silently the first time and after a reset", () => {
    expect(levelNotice(null, at(4))).toEqual({ store: { epoch: 1, level: 4 }, notice: null });
    expect(levelNotice({ epoch: 0, level: 9 }, at(2))).toEqual({ store: { epoch: 1, level: 2 }, notice: null });
  });

  it("shows one notice for two levels at once, and a rank-up", () => {
    expect(levelNotice({ epoch: 1, level: 3 }, at(5)).notice).toEqual({ from: 3, to: 5, rankUp: false, rank: 0 });
    expect(levelNotice({ epoch: 1, level: 5 }, at(6)).notice).toEqual({ from: 5, to: 6, rankUp: true, rank: 1 });
    expect(levelNotice({ epoch: 1, level: 6 }, at(6))).toEqual({ store: null, notice: null });
  });

  it("reads a damaged seen level as none", () => {
    expect(readSeenLevel("{bad")).toBeNull();
    expect(readSeenLevel('{"epoch":"x","level":2}')).toBeNull();
    expect(readSeenLevel('{"epoch":5,"level":2}')).toEqual({ epoch: 5, level: 2 });
  });
});

describe("boss defeat", () => {
  const DAY = 86400000;
  const now = 100 * DAY;
  const task = (id: string, doneAt: number | null): Task => ({ id, title: id, bossWeek: "2026-03-09", done: doneAt !== null, doneAt }) as Task;
  const data = (...tasks: Task[]) => ({ live: new Map(tasks.map((t) => [t.id, t])), children: new Map<string, Task[]>() });
  const bonuses: Bonus[] = [];

  it("skips a defeat older than the cutoff, one already recorded, and one noticed here", () => {
    const cutoff = now - 2 * DAY;
    const old = task("old", now - 4 * DAY);
    const fresh = task("fresh", now - DAY);
    expect(bossDefeat(data(old), { epoch: 0, bonuses }, cutoff, new Set(), () => false)).toBeNull();
    expect(bossDefeat(data(old, fresh), { epoch: 0, bonuses }, cutoff, new Set(), () => false)?.taskId).toBe("fresh");
    expect(bossDefeat(data(fresh), { epoch: 0, bonuses }, cutoff, new Set(), (id) => id === "fresh")).toBeNull();
    expect(bossDefeat(data(fresh), { epoch: 0, bonuses }, cutoff, new Set(["fresh"]), () => false)).toBeNull();
  });

  it("takes the boss bonus's time when paid", () => {
    const paid: Bonus[] = [{ key: "boss:b", kind: "boss", label: "Boss defeated: b", coins: 50, at: now - 10 }];
    expect(bossDefeat(data(task("b", now)), { epoch: 0, bonuses: paid }, 0, new Set(), () => false)).toMatchObject({ at: now - 10, paid: true });
  });
});
