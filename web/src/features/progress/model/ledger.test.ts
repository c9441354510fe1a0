// Ledger scenarios over a real engine: occurrence keys, worked minutes,
// quests and locks, the daily goal, days in several zones, and two devices
// converging on the same ledger.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { testSeed, seededRandom } from "../../../lib/random";
import { exchange, manualClock, openTestEngine } from "../../tasks/testing/engine";
import { zonedInstant } from "../../../lib/dates/zones";
import { buildLedger, cachedLedger, ledgerDiff, autoGoal } from "./ledger";
import { adhdSection, questLockField } from "./settings";
import { comebackBonuses, streakOf } from "./streak";
import { drawQuests, QUESTS } from "./quests";
import { dropFor } from "./awards";
import { fnv1a32 } from "./hash";

const DAY = 86400000;
const T0 = Date.UTC(2026, 2, 10, 9, 0); // a Tuesday

async function setup(now = T0, epoch = T0 - 30 * DAY) {
  const clock = manualClock(now);
  const engine = await openTestEngine({ now: clock.now });
  await adhdSection.set(engine, { enabled: true, epoch });
  await engine.set("project", "p1", { name: "Work", created_at: 1, deleted_at: null, order: "V" });
  return { engine, clock };
}

async function task(engine: RecordEngine, id: string, fields: Record<string, unknown> = {}) {
  await engine.set("task", id, { title: id, project_id: "p1", created_at: T0 - DAY, deleted_at: null, done: false, ...fields });
}

const opts = { tz: "UTC", weekStart: 1 };

describe("occurrences and awards", () => {
  it("gives a task one award, gone while reopened, back at its new time", async () => {
    const { engine } = await setup();
    await task(engine, "a");
    await engine.set("task", "a", { done: true, done_at: T0 - 1000 });
    expect(buildLedger(engine, T0, opts).awards.map((a) => [a.key, a.at])).toEqual([["task:a", T0 - 1000]]);
    await engine.set("task", "a", { done: false, done_at: null });
    expect(buildLedger(engine, T0, opts).awards).toEqual([]);
    await engine.set("task", "a", { done: true, done_at: T0 - 10 });
    expect(buildLedger(engine, T0, opts).awards.map((a) => [a.key, a.at])).toEqual([["task:a", T0 - 10]]);
  });

  it("keys routine occurrences by series and date, and subtasks of repeats by their ancestor's date", async () => {
    const { engine } = await setup();
    await engine.set("routine", "r2", { title: "R", rule: { freq: "daily" }, start_date: "2026-01-01", migrated_from: "r1", created_at: 1, deleted_at: null });
    await task(engine, "occ", { routine_id: "r2", occurrence: "2026-03-09", done: true, done_at: T0 - 5000 });
    await task(engine, "sub", { parent_id: "occ", done: true, done_at: T0 - 4000 });
    await task(engine, "loop1", { parent_id: "loop2", done: true, done_at: T0 - 3000 });
    await task(engine, "loop2", { parent_id: "loop1" });
    const keys = buildLedger(engine, T0, opts).awards.map((a) => a.key);
    expect(keys).toEqual(["rep:r1:2026-03-09", "rep:sub:2026-03-09", "task:loop1"]);
  });

  it("collapses a legacy completion and its subtasks to their earliest time", async () => {
    const { engine } = await setup();
    await task(engine, "old", { effort: "l" });
    await engine.set("completion", "c1", { task_id: "old", done_at: T0 - 3 * DAY, due: "2026-03-07", subtasks: [{ id: "s1", done_at: T0 - 3 * DAY - 10 }, { nope: 1 }], created_at: 1, deleted_at: null });
    await engine.set("completion", "c2", { task_id: "old", done_at: T0 - 2 * DAY, due: "2026-03-07", created_at: 1, deleted_at: null });
    const awards = buildLedger(engine, T0, opts).awards;
    expect(awards.map((a) => [a.key, a.at, a.occurrence.subtask])).toEqual([
      ["rep:s1:2026-03-07", T0 - 3 * DAY - 10, true],
      ["rep:old:2026-03-07", T0 - 3 * DAY, false],
    ]);
    expect(awards[1]!.parts[0]).toEqual({ label: "Base", xp: 30 });
  });

  it("earns 15 XP and 1 coin for a first plain task of the day", async () => {
    const { engine } = await setup();
    await task(engine, "a");
    const before = buildLedger(engine, T0, opts);
    await engine.set("task", "a", { done: true, done_at: T0 });
    const after = buildLedger(engine, T0, opts);
    const d = ledgerDiff(before, after);
    const drop = dropFor("task:a");
    expect(d.xp).toBe(15);
    expect(d.coins).toBe(1 + (drop?.kind === "coins" ? drop.coins : 0));
    expect(after.today).toMatchObject({ date: "2026-03-10", xp: 15, count: 1 });
  });

  it("takes the Length from sessions only for completions older than the first block", async () => {
    const { engine } = await setup();
    await task(engine, "early");
    await task(engine, "late");
    for (const id of ["early", "late"]) {
      await engine.set("session", `s-${id}`, { task_id: id, start: T0 - 3 * 3600000, end: T0 - 2 * 3600000, kind: "focus", created_at: 1, deleted_at: null });
    }
    await engine.set("task", "early", { done: true, done_at: T0 - 2 * 3600000 });
    await engine.set("block", "b1", { task_id: "other", date: "2026-03-10", time: "01:00", duration: 30, created_at: T0 - 90 * 60000, deleted_at: null });
    await engine.set("task", "late", { done: true, done_at: T0 - 60000 });
    const byKey = new Map(buildLedger(engine, T0, opts).awards.map((a) => [a.key, a.parts.map((p) => p.label)]));
    expect(byKey.get("task:early")).toContain("Length");
    expect(byKey.get("task:late")).not.toContain("Length");
    expect(byKey.get("task:late")).toContain("Started");
  });

  it("counts nothing without an epoch or before it, and follows no_xp and the Inbox setting", async () => {
    const { engine } = await setup(T0, T0 - 10);
    await task(engine, "before", { done: true, done_at: T0 - 20 });
    await task(engine, "inbox", { project_id: null, done: true, done_at: T0 - 5 });
    await task(engine, "never", { no_xp: true, done: true, done_at: T0 - 5 });
    await task(engine, "always", { project_id: null, no_xp: false, done: true, done_at: T0 - 5 });
    expect(buildLedger(engine, T0, opts).awards.map((a) => a.key).sort()).toEqual(["task:always", "task:inbox"]);
    await adhdSection.set(engine, { inboxXp: false });
    expect(buildLedger(engine, T0, opts).awards.map((a) => a.key)).toEqual(["task:always"]);
    await engine.set("setting", "adhd", { epoch: null });
    expect(buildLedger(engine, T0, opts)).toMatchObject({ xp: 0, awards: [], quests: [], streak: null });
  });

  it("drops nothing while drops are off", async () => {
    const { engine } = await setup();
    const lucky: string[] = [];
    for (let i = 0; lucky.length < 4; i++) if (dropFor(`task:lucky-${i * 7919}`)) lucky.push(`lucky-${i * 7919}`);
    for (const [i, id] of lucky.entries()) await task(engine, id, { done: true, done_at: T0 - i * 1000 });
    expect(buildLedger(engine, T0, opts).awards.every((a) => a.drop !== null)).toBe(true);
    await adhdSection.set(engine, { drops: false });
    const ledger = buildLedger(engine, T0, opts);
    expect(ledger.awards.every((a) => a.drop === null)).toBe(true);
    expect(ledger.vouchers).toBe(0);
  });
});

describe("quests", () => {
  const emptyDay = (date: string) => ({ date, awards: [], focus: [], fiveStarts: [] });

  it("draws the first three eligible by hash, and only quests today's open tasks can supply", () => {
    const none = { largeTasks: 0, frogs: 0, dusty: 0, inbox: 0, subtasks: 0 };
    const drawn = drawQuests(emptyDay("2026-03-10"), none, null).map((q) => q.id);
    const expected = QUESTS.filter((q) => q.supply === null)
      .map((q) => [q.id, fnv1a32(`2026-03-10:${q.id}`)] as const)
      .sort((a, b) => a[1] - b[1])
      .slice(0, 3)
      .map((x) => x[0]);
    expect(drawn).toEqual(expected);
    const plenty = { largeTasks: 1, frogs: 1, dusty: 2, inbox: 2, subtasks: 3 };
    expect(drawQuests(emptyDay("2026-03-10"), plenty, null)).toHaveLength(3);
  });

  it("keeps a day's lock in its order, dropping unknown ids and repeats, and ignores a lock of nothing known", () => {
    expect(drawQuests(emptyDay("2026-03-10"), null, ["sub3", "nope", "frog"]).map((q) => q.id)).toEqual(["sub3", "frog"]);
    expect(drawQuests(emptyDay("2026-03-10"), null, ["frog", "sub3", "frog"]).map((q) => q.id)).toEqual(["frog", "sub3"]);
    expect(drawQuests(emptyDay("2026-03-10"), null, ["nope"])).toEqual(drawQuests(emptyDay("2026-03-10"), null, null));
  });

  it("shows another device's locked three and pays their bonus once done", async () => {
    const { engine } = await setup();
    await engine.set("setting", "game", { [questLockField("2026-03-10")]: ["three", "frog", "points6"] });
    for (const id of ["a", "b", "c"]) await task(engine, id, { done: true, done_at: T0 - 1000 * id.charCodeAt(0) });
    const ledger = buildLedger(engine, T0, opts);
    expect(ledger.quests.map((q) => [q.id, q.have, q.done])).toEqual([
      ["three", 3, true],
      ["frog", 0, false],
      ["points6", 3, false],
    ]);
    expect(ledger.bonuses.filter((b) => b.kind === "quest").map((b) => [b.key, b.coins])).toEqual([["quest:2026-03-10:three", 10]]);
  });

  it("counts focused minutes and Just 5 minutes starts", async () => {
    const { engine } = await setup();
    await engine.set("setting", "game", { [questLockField("2026-03-10")]: ["focus25", "start5", "focus60"] });
    await engine.set("session", "s1", { task_id: null, start: T0 - 40 * 60000, end: T0 - 10 * 60000, kind: "five", created_at: 1, deleted_at: null });
    const ledger = buildLedger(engine, T0, opts);
    expect(ledger.quests.map((q) => [q.id, q.have, q.done])).toEqual([
      ["focus25", 25, true],
      ["start5", 1, true],
      ["focus60", 30, false],
    ]);
    const at = new Map(ledger.bonuses.map((b) => [b.key, b.at]));
    expect(at.get("quest:2026-03-10:focus25")).toBe(T0 - 15 * 60000);
    expect(at.get("quest:2026-03-10:start5")).toBe(T0 - 40 * 60000);
  });
});

describe("streak", () => {
  const active = (dates: string[]) => dates.map((date, i) => ({ date, count: 1, firstAt: Date.parse(date + "T10:00:00Z") + i }));

  it("forgives one missed week a month, judged by the week's start + 3 days", () => {
    // Weeks from Monday 2026-01-05; the need is one active day.
    const days = active(["2026-01-05", "2026-01-12", /* 19th missed */ "2026-01-26", /* Feb 2 missed (Feb) */ "2026-02-09", /* Feb 16 missed, second in Feb */ "2026-02-23"]);
    const { streak } = streakOf(days, "2026-01-05", "2026-02-25", 1, 1);
    expect(streak.history.map((w) => [w.start, w.activeDays, w.frozen])).toEqual([
      ["2026-01-05", 1, false],
      ["2026-01-12", 1, false],
      ["2026-01-19", 0, true],
      ["2026-01-26", 1, false],
      ["2026-02-02", 0, true],
      ["2026-02-09", 1, false],
      ["2026-02-16", 0, false],
      ["2026-02-23", 1, false],
    ]);
    expect(streak.weeks).toBe(1);
    expect(streak.best).toBe(4);
  });

  it("puts a week starting on the 29th into the next month", () => {
    // Monday 2025-12-29 + 3 days is 2026-01-01: its miss uses January's forgiveness.
    const days = active(["2025-12-22", "2026-01-05"]);
    const { streak } = streakOf(days, "2025-12-22", "2026-01-13", 1, 1);
    expect(streak.history.map((w) => w.frozen)).toEqual([false, true, false, false]);
    expect(streak.weeks).toBe(2);
  });

  it("never breaks the run on the current week, and pays 20 coins when a week counts", () => {
    const days = active(["2026-03-02", "2026-03-03"]);
    const { streak, bonuses } = streakOf(days, "2026-03-02", "2026-03-10", 1, 2);
    expect(streak.weeks).toBe(1);
    expect(streak.thisWeek.start).toBe("2026-03-09");
    expect(bonuses).toEqual([{ key: "week:2026-03-02", kind: "week", label: "Week streak · 2 active days", coins: 20, at: days[1]!.firstAt }]);
  });

  it("pays a comeback after 3 quiet days, but not for the first active day ever", () => {
    expect(comebackBonuses(active(["2026-03-01"]))).toEqual([]);
    const bonuses = comebackBonuses(active(["2026-03-01", "2026-03-04", "2026-03-08"]));
    expect(bonuses.map((b) => [b.key, b.label])).toEqual([["comeback:2026-03-08", "Comeback after 3 quiet days"]]);
  });
});

describe("daily goal", () => {
  it("is 50 until three earlier days earned, then 80 % of the median of up to 14", () => {
    const days = (xs: number[]) => new Map(xs.map((xp, i) => [`2026-02-${String(i + 1).padStart(2, "0")}`, xp]));
    expect(autoGoal(days([100, 100]), "2026-03-01")).toBe(50);
    expect(autoGoal(days([100, 50, 10]), "2026-03-01")).toBe(40);
    expect(autoGoal(days([10, 20, 30, 40]), "2026-03-01")).toBe(30);
    expect(autoGoal(days([100, 200, 300, 400]), "2026-03-01")).toBe(200);
    // Only the 14 most recent days count: three early small days fall away.
    expect(autoGoal(days([10, 10, 10, ...Array(14).fill(1000)]), "2026-03-01")).toBe(800);
  });
});

describe("days in a zone", () => {
  it.each([
    ["UTC", "2026-03-29"],
    ["Europe/Berlin", "2026-03-29"], // clocks go forward at 02:00 that night
    ["Pacific/Auckland", "2026-04-05"], // clocks go back at 03:00
    ["Asia/Kathmandu", "2026-03-10"], // +5:45
  ])("splits completions at local midnight in %s", async (zone, date) => {
    const { engine } = await setup(zonedInstant(date, "12:00", zone) + DAY, zonedInstant(date, "00:00", zone) - 10 * DAY);
    const lateEvening = zonedInstant(date, "23:50", zone);
    const justAfter = lateEvening + 20 * 60000;
    await task(engine, "late", { done: true, done_at: lateEvening });
    await task(engine, "early", { done: true, done_at: justAfter });
    const ledger = buildLedger(engine, justAfter + 3600000, { tz: zone, weekStart: 1 });
    expect(ledger.awards.map((a) => [a.key, a.day])).toEqual([
      ["task:late", date],
      ["task:early", ledger.awards[1]!.day],
    ]);
    expect(ledger.awards[1]!.day > date).toBe(true);
    expect(ledger.awards.every((a) => a.parts.some((p) => p.label === "First today"))).toBe(true);
  });
});

describe("cachedLedger", () => {
  it("serves the same ledger within a minute and version, and never caches own settings", async () => {
    const { engine } = await setup();
    const first = cachedLedger(engine, T0, opts);
    expect(cachedLedger(engine, T0 + 30000, opts)).toBe(first);
    expect(cachedLedger(engine, T0 + 60000, opts)).not.toBe(first);
    expect(cachedLedger(engine, T0, { ...opts, tz: "Asia/Kathmandu" })).not.toBe(first);
    const own = cachedLedger(engine, T0, { ...opts, settings: adhdSection.get(engine) });
    expect(own).not.toBe(first);
    expect(cachedLedger(engine, T0, opts)).toBe(first);
    await task(engine, "a", { done: true, done_at: T0 });
    expect(cachedLedger(engine, T0, opts)).not.toBe(first);
  });
});

describe("two devices", () => {
  it("agree on the ledger once their records converge", async () => {
    const seed = testSeed("game ledger convergence");
    const rnd = seededRandom(seed);
    const clock = manualClock(T0);
    const a = await openTestEngine({ now: clock.now });
    const b = await openTestEngine({ now: clock.now });
    await adhdSection.set(a, { enabled: true, epoch: T0 - 20 * DAY });
    await a.set("project", "p1", { name: "Work", created_at: 1, deleted_at: null });
    exchange(a, b);
    const ids = Array.from({ length: 12 }, (_, i) => `t${i}`);
    for (const id of ids) await a.set("task", id, { title: id, project_id: rnd.pick(["p1", null]), effort: rnd.pick([null, "s", "m", "l", "xl", "open"]), frog: rnd.random() < 0.2, created_at: T0 - 25 * DAY, deleted_at: null });
    exchange(a, b);
    for (let step = 0; step < 80; step++) {
      clock.advance(rnd.int(1, 6) * 3600000);
      const engine = rnd.pick([a, b]);
      const id = rnd.pick(ids);
      const roll = rnd.random();
      if (roll < 0.5) await engine.set("task", id, { done: true, done_at: clock.now() });
      else if (roll < 0.65) await engine.set("task", id, { done: false, done_at: null });
      else if (roll < 0.75) await engine.create("redemption", { reward_id: "r", name: "R", cost: rnd.int(0, 40), voucher: rnd.random() < 0.2, at: clock.now() });
      else if (roll < 0.85) {
        const date = new Date(clock.now()).toISOString().slice(0, 10);
        await engine.set("setting", "game", { [questLockField(date)]: [rnd.pick(QUESTS).id, rnd.pick(QUESTS).id] });
      } else await engine.set("session", `s${step}`, { task_id: rnd.pick([id, null]), start: clock.now() - 3600000, end: clock.now() - 600000, kind: rnd.pick(["five", "focus", "break"]), created_at: clock.now(), deleted_at: null });
      if (rnd.random() < 0.1) {
        exchange(a, b);
        exchange(b, a);
      }
    }
    exchange(a, b);
    exchange(b, a);
    const summary = (e: RecordEngine) => {
      const l = buildLedger(e, clock.now(), opts);
      return { awards: l.awards.map((x) => [x.key, x.xp, x.coins]), bonuses: l.bonuses.map((x) => [x.key, x.coins]), xp: l.xp, balance: l.balance, vouchers: l.vouchers, quests: l.questDays, streak: l.streak };
    };
    expect(summary(b)).toEqual(summary(a));
  });
});

describe("one key, one instant", () => {
  it("keeps the same completion on every device, whatever order its records arrived in", async () => {
    const writeIn = async (order: string[]) => {
      const { engine } = await setup();
      const fields = {
        c1: { task_id: "old", due: "2026-03-07", done_at: T0 - DAY, effort: "s", title: "Small" },
        c2: { task_id: "old", due: "2026-03-07", done_at: T0 - DAY, effort: "xl", title: "Large" },
        t: { title: "As a task", parent_id: "rep", done: true, done_at: T0 - DAY, effort: "m", project_id: "p1", created_at: 1, deleted_at: null },
      } as const;
      await task(engine, "rep", { repeat: { every: 1, unit: "day" }, due: "2026-03-07" });
      for (const id of order) {
        if (id === "t") await engine.set("task", "old", fields.t);
        else await engine.set("completion", id, { ...fields[id as "c1" | "c2"], created_at: 1, deleted_at: null });
      }
      return buildLedger(engine, T0, opts).awards.map((a) => [a.key, a.occurrence.title, a.xp]);
    };
    const legacyOnly = await writeIn(["c1", "c2"]);
    expect(legacyOnly).toEqual([["rep:old:2026-03-07", "Small", 15]]);
    expect(await writeIn(["c2", "c1"])).toEqual(legacyOnly);
    // A task and a record under one key and instant: the task stands.
    expect(await writeIn(["c2", "t", "c1"])).toEqual([["rep:old:2026-03-07", "As a task", 25]]);
  });
});

describe("a ledger kept up to date", () => {
  it("works a past day's quests out again when its awards or lock change", async () => {
    const { engine } = await setup();
    const yesterday = "2026-03-09";
    await engine.set("setting", "game", { [questLockField(yesterday)]: ["three", "three", "frog"] });
    for (const id of ["a", "b", "c"]) await task(engine, id, { done: true, done_at: T0 - DAY + 1000 });
    const questKeys = () => buildLedger(engine, T0, opts).bonuses.filter((b) => b.kind === "quest").map((b) => b.key);
    expect(questKeys()).toEqual([`quest:${yesterday}:three`]);
    await engine.set("task", "c", { done: false, done_at: null });
    expect(questKeys()).toEqual([]);
    await engine.set("task", "c", { done: true, done_at: T0 - DAY + 2000, frog: true });
    expect(questKeys()).toEqual([`quest:${yesterday}:frog`, `quest:${yesterday}:three`]);
    await engine.set("setting", "game", { [questLockField(yesterday)]: ["frog"] });
    expect(questKeys()).toEqual([`quest:${yesterday}:frog`]);
  });

  it("re-keys a finished subtask when its parent starts repeating", async () => {
    const { engine } = await setup();
    await task(engine, "p");
    await task(engine, "s", { parent_id: "p", done: true, done_at: T0 - 1000 });
    expect(buildLedger(engine, T0, opts).awards.map((a) => a.key)).toEqual(["task:s"]);
    await engine.set("task", "p", { repeat: { every: 1, unit: "day" }, due: "2026-03-10" });
    expect(buildLedger(engine, T0, opts).awards.map((a) => a.key)).toEqual(["rep:s:2026-03-10"]);
  });

  it("equals one worked out from scratch after each kind of change, past days included", async () => {
    const seed = testSeed("game ledger reuse");
    const rnd = seededRandom(seed);
    const clock = manualClock(T0);
    const a = await openTestEngine({ now: clock.now });
    await adhdSection.set(a, { enabled: true, epoch: T0 - 20 * DAY });
    await a.set("project", "p1", { name: "Work", created_at: 1, deleted_at: null });
    await a.set("routine", "r1", { title: "R", rule: { freq: "daily" }, start_date: "2026-01-01", created_at: 1, deleted_at: null });
    const ids = Array.from({ length: 14 }, (_, i) => `t${i}`);
    for (const [i, id] of ids.entries()) {
      await a.set("task", id, {
        title: id,
        project_id: rnd.pick(["p1", null]),
        parent_id: i > 0 && rnd.random() < 0.3 ? `t${i - 1}` : null,
        repeat: i === 0 ? { every: 1, unit: "day" } : null,
        due: i === 0 ? "2026-03-01" : null,
        effort: rnd.pick([null, "s", "m", "l", "xl", "open"]),
        frog: rnd.random() < 0.2,
        created_at: T0 - 25 * DAY,
        deleted_at: null,
      });
    }
    const past = () => clock.now() - rnd.int(0, 4) * DAY - rnd.int(0, 23) * 3600000;
    const summary = (e: RecordEngine, zone: string) => {
      const l = buildLedger(e, clock.now(), { tz: zone, weekStart: 1 });
      return { awards: l.awards.map((x) => [x.key, x.xp, x.coins, x.day]), bonuses: l.bonuses.map((x) => [x.key, x.coins, x.at]), xp: l.xp, balance: l.balance, quests: l.questDays, today: l.today, streak: l.streak };
    };
    for (let step = 0; step < 150; step++) {
      clock.advance(rnd.int(0, 3) * 3600000);
      const id = rnd.pick(ids);
      const roll = rnd.random();
      if (roll < 0.35) await a.set("task", id, { done: true, done_at: rnd.random() < 0.5 ? clock.now() : past() });
      else if (roll < 0.5) await a.set("task", id, { done: false, done_at: null });
      else if (roll < 0.54) await a.set("task", id, { project_id: rnd.pick(["p1", null]), no_xp: rnd.pick([null, true, false]) });
      else if (roll < 0.58) await a.set("task", rnd.pick(ids.slice(1)), { parent_id: rnd.pick(["t0", null, id]) });
      else if (roll < 0.66) await a.set("task", `o${step}`, { title: "Occ", routine_id: "r1", occurrence: "2026-03-0" + rnd.int(1, 9), done: true, done_at: past(), created_at: 1, deleted_at: null });
      else if (roll < 0.74) await a.set("setting", "game", { [questLockField(new Date(past()).toISOString().slice(0, 10))]: [rnd.pick(QUESTS).id, rnd.pick(QUESTS).id, rnd.pick(QUESTS).id] });
      else if (roll < 0.84) {
        const start = past();
        await a.set("session", `s${rnd.int(0, 8)}`, { task_id: rnd.pick([id, null]), start, end: rnd.random() < 0.2 ? null : start + rnd.int(5, 90) * 60000, kind: rnd.pick(["five", "focus", "break"]), created_at: 1, deleted_at: null });
      } else if (roll < 0.92) {
        const d = new Date(past()).toISOString();
        await a.set("block", `b${rnd.int(0, 8)}`, { task_id: id, date: d.slice(0, 10), time: d.slice(11, 16), duration: rnd.pick([30, 60, 90]), created_at: 1, deleted_at: rnd.random() < 0.2 ? 5 : null });
      } else await a.set("task", rnd.random() < 0.5 ? "t0" : id, { due: new Date(past()).toISOString().slice(0, 10), due_time: rnd.pick([null, "09:00"]), duration: 60 });
      const zone = rnd.pick(["UTC", "Pacific/Auckland", "Asia/Kathmandu"]);
      const kept = summary(a, zone);
      const fresh = await openTestEngine({ now: clock.now });
      exchange(a, fresh);
      expect(summary(fresh, zone), `step ${step}, seed ${seed}`).toEqual(kept);
    }
  });
});

describe("weekly recap", () => {
  it("totals the week, scoped to a project or the Inbox, with its best day and worked minutes", async () => {
    const { weeklyRecap } = await import("./recap");
    const { gameData } = await import("./gameData");
    const { engine } = await setup();
    await task(engine, "a", { effort: "m", frog: true, done: true, done_at: Date.UTC(2026, 2, 9, 10) });
    await task(engine, "b", { project_id: null, done: true, done_at: Date.UTC(2026, 2, 10, 8) });
    await task(engine, "c", { done: true, done_at: Date.UTC(2026, 2, 2, 8) });
    await engine.set("block", "blk1", { task_id: "a", date: "2026-03-09", time: "08:00", duration: 60, tz: "UTC", created_at: 1, deleted_at: null });
    const ledger = buildLedger(engine, T0, opts);
    const all = weeklyRecap(ledger, gameData(engine), "2026-03-09", { tz: "UTC" });
    expect(all).toMatchObject({ tasks: 2, points: 3, frogs: 1, activeDays: 2, workedMinutes: 60 });
    expect(all.bestDay?.date).toBe("2026-03-09");
    const work = weeklyRecap(ledger, gameData(engine), "2026-03-09", { tz: "UTC", projectId: "p1" });
    expect(work).toMatchObject({ tasks: 1, points: 2, workedMinutes: 60 });
    const inbox = weeklyRecap(ledger, gameData(engine), "2026-03-09", { tz: "UTC", projectId: null });
    expect(inbox).toMatchObject({ tasks: 1, points: 1, workedMinutes: 0 });
  });

  it("counts only the time worked up to now, as Metrics does", async () => {
    const { weeklyRecap } = await import("./recap");
    const { gameData } = await import("./gameData");
    const { engine } = await setup();
    await task(engine, "a", {});
    // Now is Tuesday 09:00: half of the running block, none of Thursday's.
    await engine.set("block", "now", { task_id: "a", date: "2026-03-10", time: "08:30", duration: 60, tz: "UTC", created_at: 1, deleted_at: null });
    await engine.set("block", "later", { task_id: "a", date: "2026-03-12", time: "10:00", duration: 120, tz: "UTC", created_at: 1, deleted_at: null });
    const recap = weeklyRecap(buildLedger(engine, T0, opts), gameData(engine), "2026-03-09", { tz: "UTC" });
    expect(recap.workedMinutes).toBe(30);
  });
});

describe("project scope", () => {
  it("reads unknown projects as everything and scopes awards with their boss bonus", async () => {
    const { readScope, scopeValue, scopedLedger } = await import("./scope");
    expect(readScope("inbox", new Set(["p1"]))).toBeNull();
    expect(readScope("p1", new Set(["p1"]))).toBe("p1");
    expect(readScope("gone", new Set(["p1"]))).toBeUndefined();
    expect([scopeValue(undefined), scopeValue(null), scopeValue("p1")]).toEqual([undefined, "inbox", "p1"]);

    const { engine } = await setup();
    await task(engine, "boss", { boss_week: "2026-03-09", done: true, done_at: T0 - 1000 });
    await task(engine, "in", { project_id: null, done: true, done_at: T0 - 500 });
    const ledger = buildLedger(engine, T0, opts);
    const work = scopedLedger(ledger, "p1");
    expect(work.awards.map((a) => a.key)).toEqual(["task:boss"]);
    expect(work.bossBonuses.map((b) => b.key)).toEqual(["boss:boss"]);
    expect(work.coins).toBe(work.awards[0]!.coins + 50);
    expect(work.today.count).toBe(1);
    const inbox = scopedLedger(ledger, null);
    expect(inbox.awards.map((a) => a.key)).toEqual(["task:in"]);
    expect(inbox.bossBonuses).toEqual([]);
    expect(scopedLedger(ledger, undefined).count).toBe(2);
  });
});
