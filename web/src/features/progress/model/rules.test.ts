// The game's fixed tables: hash vectors and drop bands, levels and ranks,
// the award parts, and the words of its toasts.
import { describe, expect, it } from "vitest";
import { awardFor, dropFor, type WorkedMinutes } from "./awards";
import { fnv1a32 } from "./hash";
import { firstLevelOfRank, levelOf, rankName, rankOfLevel, xpForLevel } from "./levels";
import type { CompletionOccurrence } from "./occurrences";
import { coinsText, gainsText, streakText, xpToastText } from "./texts";
import { defeatSlug } from "./settings";
import { median } from "../../../lib/median";
import type { LedgerDiff } from "./ledger";

describe("fnv1a32", () => {
  it.each([
    ["", 2166136261],
    ["a", 3826002220],
    ["foobar", 3214735720],
  ])("hashes %j to %d", (text, hash) => {
    expect(fnv1a32(text)).toBe(hash);
  });

  it("hashes UTF-8 bytes, as TextEncoder writes them", () => {
    const bytesHash = (text: string) => {
      let h = 2166136261;
      for (const b of new TextEncoder().encode(text)) h = Math.imul(h ^ b, 16777619) >>> 0;
      return h;
    };
    for (const text of ["é", "🪙 coin", "rep:日本:2026-01-01", "lone \ud800 surrogate", "end \udc00"]) {
      expect(fnv1a32(text)).toBe(bytesHash(text));
    }
  });
});

describe("drops", () => {
  // The band follows u = h / 2^32: below 0.01 a voucher, below 0.09 coins.
  const find = (test: (h: number) => boolean): string => {
    for (let i = 0; ; i++) if (test(fnv1a32(`task:${i}`))) return `task:${i}`;
  };

  it("drops a voucher in the lowest band, 2–5 coins in the next, and nothing above", () => {
    const voucher = find((h) => h / 2 ** 32 < 0.01);
    const coins = find((h) => h / 2 ** 32 >= 0.01 && h / 2 ** 32 < 0.09);
    const nothing = find((h) => h / 2 ** 32 >= 0.09);
    expect(dropFor(voucher)).toEqual({ kind: "voucher" });
    expect(dropFor(coins)).toEqual({ kind: "coins", coins: 2 + (fnv1a32(coins) % 4) });
    expect(dropFor(nothing)).toBeNull();
  });

  it("drops about 1 voucher and 8 coin finds in a hundred", () => {
    let vouchers = 0;
    let coins = 0;
    for (let i = 0; i < 20000; i++) {
      const d = dropFor(`rep:series:${i}`);
      if (d?.kind === "voucher") vouchers++;
      if (d?.kind === "coins") coins++;
    }
    expect(vouchers / 20000).toBeGreaterThan(0.006);
    expect(vouchers / 20000).toBeLessThan(0.014);
    expect(coins / 20000).toBeGreaterThan(0.07);
    expect(coins / 20000).toBeLessThan(0.09);
  });
});

describe("levels", () => {
  it.each([
    [2, 100],
    [3, 264],
    [4, 466],
    [5, 696],
    [6, 952],
    [11, 2512],
    [31, 11694],
  ])("level %d starts at %d XP", (level, xp) => {
    expect(xpForLevel(level)).toBe(xp);
    expect(levelOf(xp).level).toBe(level);
    expect(levelOf(xp - 1).level).toBe(level - 1);
  });

  it("reads 0 XP as level 1 with the first level's size", () => {
    expect(levelOf(0)).toEqual({ level: 1, rank: 0, rankName: "Pebble", intoLevel: 0, levelSize: 100, toNext: 100 });
    expect(levelOf(99).level).toBe(1);
    expect(levelOf(150)).toMatchObject({ level: 2, intoLevel: 50, levelSize: 164, toNext: 114 });
  });

  it.each([
    [1, 0, "Pebble"],
    [5, 0, "Pebble"],
    [6, 1, "Stone"],
    [11, 2, "Marker"],
    [16, 3, "Tower"],
    [21, 4, "Ridge"],
    [26, 5, "Peak"],
    [31, 6, "Summit"],
    [40, 6, "Summit"],
  ])("level %d is rank %d, %s", (level, rank, name) => {
    expect(rankOfLevel(level)).toBe(rank);
    expect(rankName(rank)).toBe(name);
    expect(firstLevelOfRank(rank)).toBe(5 * rank + 1);
  });

  it("names an index past the table Summit", () => {
    expect(rankName(9)).toBe("Summit");
  });
});

function occurrence(over: Partial<CompletionOccurrence> = {}): CompletionOccurrence {
  return {
    key: "task:t1",
    kind: "task",
    taskId: "t1",
    task: null,
    doneAt: 10 * 86400000,
    due: null,
    effort: null,
    points: 1,
    frog: false,
    started: false,
    projectId: "p",
    sprintId: null,
    title: "T",
    subtask: false,
    createdAt: 10 * 86400000 - 1000,
    inbox: false,
    noXp: null,
    ...over,
  };
}

const minutes = (calendar: number, session = 0): WorkedMinutes => ({ calendar, session, length: calendar });
const ctx = (worked: WorkedMinutes, over: Partial<{ firstToday: boolean; liveSubtasks: number }> = {}) => ({
  worked,
  firstToday: false,
  liveSubtasks: 0,
  drops: false,
  day: "1970-01-11",
  ...over,
});

describe("award parts", () => {
  it.each([
    ["open-ended, 6 h", occurrence({ effort: "open", points: 0 }), minutes(360), [["Base", 10], ["Length", 60], ["Started", 10]]],
    ["open-ended, 10 h (capped)", occurrence({ effort: "open", points: 0 }), minutes(600), [["Base", 10], ["Length", 70], ["Started", 10]]],
    ["XL, 10 h (capped at 40)", occurrence({ effort: "xl", points: 5 }), minutes(600), [["Base", 50], ["Length", 40], ["Started", 10]]],
    ["frog M, 45 min", occurrence({ effort: "m", points: 2, frog: true }), minutes(45), [["Base", 20], ["Length", 5], ["Frog", 13], ["Started", 10]]],
    ["unsized, nothing else", occurrence(), minutes(0), [["Base", 10]]],
    ["29 minutes give no Length", occurrence(), minutes(29), [["Base", 10], ["Started", 10]]],
    ["started without time", occurrence({ started: true }), minutes(0), [["Base", 10], ["Started", 10]]],
  ] as const)("%s", (_name, o, worked, parts) => {
    const award = awardFor(o, ctx(worked));
    expect(award.parts.map((p) => [p.label, p.xp])).toEqual(parts);
    expect(award.xp).toBe(parts.reduce((s, p) => s + p[1], 0));
    expect(award.coins).toBe(Math.floor(award.xp / 10));
  });

  it("counts Dusty only past exactly seven days, and only for plain tasks", () => {
    const week = 604800000;
    const at = (created: number, kind: "task" | "rep" = "task") => awardFor(occurrence({ createdAt: created, kind }), ctx(minutes(0))).parts.map((p) => p.label);
    expect(at(10 * 86400000 - week)).not.toContain("Dusty");
    expect(at(10 * 86400000 - week - 1)).toContain("Dusty");
    expect(at(10 * 86400000 - week - 1, "rep")).not.toContain("Dusty");
  });

  it("adds First today and Split, and coins from a drop", () => {
    const award = awardFor(occurrence({ points: 2, effort: "m" }), { ...ctx(minutes(0), { firstToday: true, liveSubtasks: 3 }), drops: true });
    expect(award.parts.map((p) => p.label)).toEqual(["Base", "First today", "Split"]);
    const drop = dropFor("task:t1");
    expect(award.drop).toEqual(drop);
    expect(award.coins).toBe(3 + (drop?.kind === "coins" ? drop.coins : 0));
  });
});

describe("texts", () => {
  it.each([
    [25, 2, "+25 XP · +2 🪙"],
    [0, 5, "+5 🪙"],
    [15, 0, "+15 XP"],
    [0, 0, ""],
    [-10, -1, ""],
  ])("gains of %d XP and %d coins", (xp, coins, text) => {
    expect(gainsText(xp, coins)).toBe(text);
  });

  it("words streaks and coin amounts by number", () => {
    expect(streakText(0)).toBe("No streak yet");
    expect(streakText(1)).toBe("1 good week in a row");
    expect(streakText(2)).toBe("2 good weeks in a row");
    expect(coinsText(-1)).toBe("−1 coin");
    expect(coinsText(1)).toBe("1 coin");
    expect(coinsText(-3)).toBe("−3 coins");
    expect(coinsText(0)).toBe("0 coins");
  });

  const diff = (over: Partial<LedgerDiff>): LedgerDiff => ({
    xp: 0,
    coins: 0,
    balance: 0,
    vouchers: 0,
    awards: [],
    removed: [],
    bonuses: [],
    drops: [],
    levelsGained: 0,
    rankUp: false,
    level: levelOf(0),
    bossHit: null,
    ...over,
  });

  it("puts the gains on the title and the task's title first below it", () => {
    expect(xpToastText("Task completed", diff({ xp: 25, coins: 2 }), "Write report")).toEqual({
      title: "Task completed · +25 XP · +2 🪙",
      description: "Write report",
    });
  });

  it("names a quest-only gain by its coins alone", () => {
    const words = xpToastText("Started — 5 minutes, that’s all", diff({ coins: 5, bonuses: [{ key: "quest:d:start5", kind: "quest", label: "Use Just 5 minutes", coins: 5, at: 0 }] }), "Tidy desk");
    expect(words).toEqual({ title: "Started — 5 minutes, that’s all · +5 🪙", description: "Tidy desk\nQuest done: Use Just 5 minutes · +5 🪙" });
  });

  it("lists drops and bonuses only with gains, and boss damage always", () => {
    const words = xpToastText("Task completed", diff({ xp: 10, coins: 4, drops: [{ kind: "voucher" }, { kind: "coins", coins: 3 }], bonuses: [{ key: "week:x", kind: "week", label: "Week streak · 4 active days", coins: 20, at: 0 }] }), "A");
    expect(words.description).toBe("A\nYou found a voucher!\nLucky find: +3 🪙\nWeek streak · 4 active days · +20 🪙");
    expect(xpToastText("Task completed", diff({ bossHit: { left: 0, total: 3 }, drops: [{ kind: "voucher" }] }), "Sub")).toEqual({
      title: "Task completed",
      description: "Sub\nLast hit! 0 of 3 HP left: finish the boss itself to win",
    });
    expect(xpToastText("Task completed", diff({ xp: 10, coins: 1, bossHit: { left: 2, total: 3 } }), null).description).toBe("Hit! 2 of 3 HP left");
    expect(xpToastText("Task reopened", null, "A")).toEqual({ title: "Task reopened", description: "A" });
  });
});

describe("helpers", () => {
  it("takes the mean of the middle two for an even count", () => {
    expect(median([4, 1, 3, 2])).toBe(2.5);
    expect(median([5, 1, 3])).toBe(3);
  });

  it("slugs boss ids to letters and digits, else their hash", () => {
    expect(defeatSlug("Task-0A_b")).toBe("task0ab");
    expect(defeatSlug("—")).toBe(fnv1a32("—").toString(36));
    expect(defeatSlug("x".repeat(57))).toBe(fnv1a32("x".repeat(57)).toString(36));
  });
});
