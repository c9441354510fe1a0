// Figures for the game ledger over a three-year history (10,000 completed
// tasks, 20,000 blocks, 3,000 sessions, 500 redemptions, 1,000 quest locks):
// worked out from scratch, and kept in memory as the app reads it, cold and
// right after one more change. Prints figures; asserts nothing. Run through
// scripts/bench.d/game.sh.
import { availableParallelism, loadavg } from "node:os";
import type { RecordWrite } from "../src/core/data/record";
import { addDays } from "../src/lib/dates/calendar";
import { seededRandom } from "../src/lib/random";
import { buildLedger, cachedLedger } from "../src/features/progress/model/ledger";
import { questLockField } from "../src/features/progress/model/settings";
import { QUESTS } from "../src/features/progress/model/quests";
import { openTestEngine } from "../src/features/tasks/testing/engine";

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 2, 10, 12);
const START = NOW - 3 * 365 * DAY;
const ROUNDS = 5;
// The kept ledger is quick: more rounds give a steadier median.
const KEPT_ROUNDS = 20;

const ms = (n: number) => `${n.toFixed(1)} ms`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

async function main(): Promise<void> {
  const rnd = seededRandom(20260310);
  let now = NOW;
  const engine = await openTestEngine({ now: () => now, hooks: false });
  const writes: RecordWrite[] = [
    { type: "setting", id: "adhd", fields: { enabled: true, epoch: START } },
    { type: "project", id: "p1", fields: { name: "Work", created_at: 1, deleted_at: null } },
  ];
  const at = () => START + Math.floor(rnd.random() * (NOW - START));
  for (let i = 0; i < 10_000; i++) {
    const done = at();
    writes.push({
      type: "task",
      id: `t${i}`,
      fields: {
        title: `Task ${i}`,
        project_id: rnd.random() < 0.7 ? "p1" : null,
        effort: rnd.pick([null, "s", "m", "l", "xl", "open"]),
        frog: rnd.random() < 0.1,
        parent_id: i % 10 === 1 ? `t${i - 1}` : null,
        done: true,
        done_at: done,
        created_at: done - rnd.int(0, 20) * DAY,
        deleted_at: null,
      },
    });
  }
  for (let i = 0; i < 20_000; i++) {
    const start = at();
    const d = new Date(start).toISOString();
    writes.push({ type: "block", id: `b${i}`, fields: { task_id: `t${rnd.int(0, 9999)}`, date: d.slice(0, 10), time: d.slice(11, 16), duration: rnd.pick([15, 30, 45, 60, 90]), created_at: start, deleted_at: null } });
  }
  for (let i = 0; i < 3_000; i++) {
    const start = at();
    writes.push({ type: "session", id: `s${i}`, fields: { task_id: rnd.random() < 0.8 ? `t${rnd.int(0, 9999)}` : null, start, end: start + rnd.int(5, 60) * 60_000, kind: rnd.pick(["five", "focus", "focus", "break"]), created_at: start, deleted_at: null } });
  }
  for (let i = 0; i < 500; i++) writes.push({ type: "redemption", id: `r${i}`, fields: { reward_id: "x", name: "Treat", cost: rnd.int(10, 60), voucher: rnd.random() < 0.1, at: at(), created_at: 1, deleted_at: null } });
  const locks: Record<string, unknown> = {};
  for (let i = 0; i < 1_000; i++) locks[questLockField(addDays("2023-06-01", i))] = [rnd.pick(QUESTS).id, rnd.pick(QUESTS).id, rnd.pick(QUESTS).id];
  writes.push({ type: "setting", id: "game", fields: locks });
  await engine.setMany(writes);

  const opts = { tz: "Europe/Berlin", weekStart: 1 };
  const start = performance.now();
  const ledger = buildLedger(engine, now, opts);
  const cold = performance.now() - start;
  const warm = median(Array.from({ length: ROUNDS }, () => {
    const t = performance.now();
    buildLedger(engine, now, opts);
    return performance.now() - t;
  }));
  const timed = async (write: () => Promise<void>, read: () => unknown, rounds = ROUNDS): Promise<string> => {
    const wall: number[] = [];
    for (let i = 0; i < rounds; i++) {
      now += 60_000;
      await write();
      const t = performance.now();
      read();
      wall.push(performance.now() - t);
    }
    return ms(median(wall));
  };
  let next = 0;
  const complete = () => engine.set("task", `t${next++}`, { done: true, done_at: now });
  const scratch = await timed(complete, () => buildLedger(engine, now, opts));

  // What the app reads: the ledger kept in memory and updated from the change.
  const t = performance.now();
  cachedLedger(engine, now, opts);
  const keptCold = performance.now() - t;
  const kept = await timed(complete, () => cachedLedger(engine, now, opts), KEPT_ROUNDS);
  const reopen = await timed(() => engine.set("task", `t${--next}`, { done: false, done_at: null }), () => cachedLedger(engine, now, opts), KEPT_ROUNDS);
  let block = 0;
  const blocks = await timed(
    () => engine.set("block", `nb${block++}`, { task_id: `t${block}`, date: "2026-03-10", time: "08:00", duration: 30, created_at: now, deleted_at: null }),
    () => cachedLedger(engine, now, opts),
    KEPT_ROUNDS,
  );

  console.log(`game ledger over three years (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  console.log(`  ${ledger.awards.length} awards, ${ledger.bonuses.length} bonuses, level ${ledger.level.level}`);
  console.log(`  worked out from scratch, cold: ${ms(cold)}`);
  console.log(`  worked out from scratch again, nothing changed: ${ms(warm)}`);
  console.log(`  worked out from scratch right after one more completion: ${scratch}`);
  console.log(`  kept ledger, first built: ${ms(keptCold)}`);
  console.log(`  kept ledger right after one more completion: ${kept}  (goal ≤ 16 ms, updated from the change alone)`);
  console.log(`  kept ledger right after a completion undone: ${reopen}`);
  console.log(`  kept ledger right after one more block: ${blocks}`);
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
