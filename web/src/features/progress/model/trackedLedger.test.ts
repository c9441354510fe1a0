// The ledger kept up to date change by change must equal the one worked out
// from scratch after any sequence of writes: completions and reopenings,
// edits, deletions and restores, blocks, sessions, redemptions, older
// completion records, quest locks, and time moving on.
import { describe, expect, it } from "vitest";
import type { RecordWrite } from "../../../core/data/record";
import { addDays } from "../../../lib/dates/calendar";
import { seededRandom, testSeed, type SeededRandom } from "../../../lib/random";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { buildLedger, cachedLedger } from "./ledger";
import { QUESTS } from "./quests";
import { adhdSection, questLockField } from "./settings";
import { trackedLedgerBase } from "./trackedLedger";

const DAY = 86400000;
const HOUR = 3600000;
const T0 = Date.UTC(2026, 2, 10, 9, 0);

const TASKS = Array.from({ length: 14 }, (_, i) => `t${i}`);
const OCCURRENCES = ["o0", "o1", "o2"];
const ALL_TASKS = [...TASKS, ...OCCURRENCES];

function dateOf(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

function timeOf(ms: number): string {
  return new Date(ms).toISOString().slice(11, 16);
}

/** One random write (or a few in one batch), from the records' point of view. */
function randomWrite(rnd: SeededRandom, now: number, step: number): RecordWrite[] {
  const past = () => now - rnd.int(0, 30 * 24) * HOUR - rnd.int(0, 59) * 60000;
  const taskId = rnd.pick(ALL_TASKS);
  const roll = rnd.random();
  if (roll < 0.25) return [{ type: "task", id: taskId, fields: { done: true, done_at: rnd.random() < 0.7 ? now - rnd.int(0, 3) * 60000 : past() } }];
  if (roll < 0.33) return [{ type: "task", id: taskId, fields: { done: false, done_at: null } }];
  if (roll < 0.45) {
    const edits: Record<string, unknown>[] = [
      { title: `Title ${step}` },
      { effort: rnd.pick([null, "s", "m", "l", "xl", "open"]) },
      { frog: rnd.random() < 0.5 },
      { project_id: rnd.pick(["p1", "p2", null, "gone"]) },
      { no_xp: rnd.pick([true, false, null]) },
      { boss_week: rnd.pick([null, "2026-03-09", "2026-03-16", "2026-03-23"]) },
      { parent_id: rnd.pick([null, "t0", "t0", rnd.pick(TASKS)]) },
      { due: rnd.pick([null, dateOf(past()), dateOf(now)]) },
      { due_time: rnd.pick([null, "08:00", "14:30"]), due: dateOf(past()), duration: rnd.pick([15, 45, 90]) },
      { started_at: rnd.pick([null, past()]) },
      { created_at: past() - rnd.int(0, 20) * DAY },
      { repeat: rnd.pick([null, null, { freq: "daily" }]) },
      { skipped: rnd.random() < 0.3 },
      { at_time: rnd.pick([null, "07:15"]), at_duration: rnd.pick([null, 20]) },
    ];
    return [{ type: "task", id: taskId, fields: rnd.pick(edits) }];
  }
  if (roll < 0.51) return [{ type: "task", id: taskId, fields: { deleted_at: rnd.random() < 0.5 ? now : null } }];
  if (roll < 0.63) {
    const start = past();
    const blockId = rnd.random() < 0.15 ? `blk-${rnd.pick(TASKS)}` : `b${rnd.int(0, 11)}`;
    const fields =
      rnd.random() < 0.2
        ? { deleted_at: rnd.random() < 0.7 ? now : null }
        : {
            task_id: rnd.pick(ALL_TASKS),
            date: dateOf(start),
            time: timeOf(start),
            duration: rnd.pick([15, 30, 60, 120]),
            // Now and then older than every block so far: the Length of older completions follows.
            created_at: rnd.random() < 0.05 ? T0 - 60 * DAY - rnd.int(0, 10) * DAY : now,
            deleted_at: null,
          };
    return [{ type: "block", id: blockId, fields }];
  }
  if (roll < 0.73) {
    const start = past();
    const open = rnd.random() < 0.15;
    const fields =
      rnd.random() < 0.2
        ? { deleted_at: rnd.random() < 0.7 ? now : null }
        : {
            task_id: rnd.pick([...ALL_TASKS, null]),
            start,
            end: open ? null : start + rnd.int(5, 120) * 60000,
            kind: rnd.pick(["five", "focus", "focus", "break", "manual"]),
            created_at: start,
            deleted_at: null,
          };
    return [{ type: "session", id: `s${rnd.int(0, 9)}`, fields }];
  }
  if (roll < 0.79) {
    const fields = rnd.random() < 0.25 ? { deleted_at: now } : { reward_id: "r", name: "Treat", cost: rnd.int(0, 40), voucher: rnd.random() < 0.2, at: past(), created_at: now, deleted_at: null };
    return [{ type: "redemption", id: `r${rnd.int(0, 5)}`, fields }];
  }
  if (roll < 0.85) {
    const doneAt = past();
    const fields =
      rnd.random() < 0.2
        ? { deleted_at: now }
        : {
            task_id: rnd.pick(ALL_TASKS),
            done_at: doneAt,
            due: dateOf(doneAt),
            effort: rnd.pick([undefined, "s", "l"]),
            subtasks: rnd.random() < 0.5 ? [{ id: rnd.pick(TASKS), done_at: doneAt + 1000, title: "Sub" }, "not an object"] : [],
            created_at: now,
            deleted_at: null,
          };
    return [{ type: "completion", id: `c${rnd.int(0, 4)}`, fields }];
  }
  if (roll < 0.9) {
    const date = dateOf(now - rnd.int(0, 5) * DAY);
    return [{ type: "setting", id: "game", fields: { [questLockField(date)]: rnd.random() < 0.2 ? null : [rnd.pick(QUESTS).id, rnd.pick(QUESTS).id, rnd.pick(QUESTS).id] } }];
  }
  if (roll < 0.92) return [{ type: "project", id: "p2", fields: { archived_at: rnd.random() < 0.5 ? now : null } }];
  if (roll < 0.93) return [{ type: "routine", id: "rt", fields: { time: rnd.pick(["06:30", null]) } }];
  // Several records in one batch, as a sync page brings them.
  return [...randomWrite(rnd, now, step), ...randomWrite(rnd, now, step), ...randomWrite(rnd, now, step)];
}

describe("the ledger kept up to date", () => {
  it("equals the ledger worked out from scratch after any sequence of writes", async () => {
    const seed = testSeed("tracked ledger");
    const rnd = seededRandom(seed);
    const clock = manualClock(T0);
    const engine = await openTestEngine({ now: clock.now, hooks: false });
    await adhdSection.set(engine, { enabled: true, epoch: T0 - 20 * DAY });
    const setup: RecordWrite[] = [
      { type: "project", id: "p1", fields: { name: "Work", created_at: 1, deleted_at: null } },
      { type: "project", id: "p2", fields: { name: "Old", created_at: 1, deleted_at: null, archived_at: null } },
      { type: "routine", id: "rt", fields: { title: "Walk", rule: { freq: "daily" }, start_date: "2026-01-01", time: "06:30", duration: 30, created_at: 1, deleted_at: null } },
      { type: "block", id: "first", fields: { task_id: "nobody", date: "2026-01-20", time: "10:00", duration: 30, created_at: T0 - 50 * DAY, deleted_at: null } },
    ];
    // t1–t3 start as subtasks of t0: one more or one less live subtask changes its award.
    TASKS.forEach((id, i) => {
      const parent = i >= 1 && i <= 3 ? "t0" : null;
      setup.push({ type: "task", id, fields: { title: id, parent_id: parent, project_id: rnd.pick(["p1", null]), effort: rnd.pick([null, "s", "m", "l"]), created_at: T0 - rnd.int(1, 25) * DAY, deleted_at: null, done: false } });
    });
    OCCURRENCES.forEach((id, i) => setup.push({ type: "task", id, fields: { title: "Walk", routine_id: "rt", occurrence: addDays("2026-03-05", i), created_at: 1, deleted_at: null, done: false } }));
    await engine.setMany(setup);
    const opts = { tz: rnd.pick(["UTC", "Europe/Berlin", "Asia/Kathmandu"]), weekStart: 1 };
    const base = () => trackedLedgerBase(engine);
    cachedLedger(engine, clock.now(), opts);
    let followed = 0;
    for (let step = 0; step < 400; step++) {
      if (rnd.random() < 0.25) clock.advance(rnd.pick([1, 5, 60, 300, 720, 1440]) * 60000);
      else await engine.setMany(randomWrite(rnd, clock.now(), step));
      const before = base();
      const at = `seed ${seed}, step ${step}`;
      const tracked = cachedLedger(engine, clock.now(), opts);
      expect(tracked, at).toEqual(buildLedger(engine, clock.now(), opts));
      if (base() === before) followed++;
    }
    // Most steps are followed change by change; only a few changes rebuild it.
    expect(followed).toBeGreaterThan(300);
  });
});
