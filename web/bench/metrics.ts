// Figures for Metrics: the Time tab over two years of work blocks (20,000
// blocks over 30 projects) and the XP & coins tab over a three-year ledger
// (10,000 completed tasks). Prints figures; asserts nothing. Run through
// scripts/bench.d/metrics.sh.
import type { RecordWrite } from "../src/core/data/record";
import { seededRandom } from "../src/lib/random";
import { gameData } from "../src/features/progress/model/gameData";
import { cachedLedger } from "../src/features/progress/model/ledger";
import { timeTab } from "../src/features/metrics/model/timeTab";
import { xpTab } from "../src/features/metrics/model/xpTab";
import { openTestEngine } from "../src/features/tasks/testing/engine";

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 2, 10, 12);
const ROUNDS = 5;

const ms = (n: number) => `${n.toFixed(1)} ms`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

function timed<T>(run: () => T): { ms: number; value: T } {
  const t = performance.now();
  const value = run();
  return { ms: performance.now() - t, value };
}

async function main(): Promise<void> {
  const rnd = seededRandom(20260310);
  let now = NOW;
  const engine = await openTestEngine({ now: () => now, hooks: false });
  const writes: RecordWrite[] = [{ type: "setting", id: "adhd", fields: { enabled: true, epoch: NOW - 3 * 365 * DAY } }];
  for (let p = 0; p < 30; p++) writes.push({ type: "project", id: `p${p}`, fields: { name: `Project ${p}`, order: `a${p}`, created_at: 1, deleted_at: null } });
  const at = (years: number) => NOW - Math.floor(rnd.random() * years * 365 * DAY);
  for (let i = 0; i < 10_000; i++) {
    const done = at(3);
    writes.push({
      type: "task",
      id: `t${i}`,
      fields: { title: `Task ${i}`, project_id: rnd.random() < 0.9 ? `p${rnd.int(0, 29)}` : null, effort: rnd.pick([null, "s", "m", "l", "xl", "open"]), done: rnd.random() < 0.8, done_at: done, created_at: done - DAY, deleted_at: null },
    });
  }
  for (let i = 0; i < 20_000; i++) {
    const d = new Date(at(2)).toISOString();
    writes.push({ type: "block", id: `b${i}`, fields: { task_id: `t${rnd.int(0, 9999)}`, date: d.slice(0, 10), time: d.slice(11, 16), duration: rnd.pick([15, 30, 45, 60, 90]), created_at: 1, deleted_at: null } });
  }
  await engine.setMany(writes);
  const nameOf = (id: string) => `Project ${id}`;

  const timeCold = timed(() => timeTab(gameData(engine), now, undefined, 1, nameOf));
  const timeWarm = median(Array.from({ length: ROUNDS }, () => timed(() => timeTab(gameData(engine), now, undefined, 1, nameOf)).ms));
  const timeScoped = median(Array.from({ length: ROUNDS }, (_, i) => timed(() => timeTab(gameData(engine), now, `p${i}`, 1, nameOf)).ms));
  const ledgerCold = timed(() => cachedLedger(engine, now));
  const xp = median(Array.from({ length: ROUNDS }, () => timed(() => xpTab(cachedLedger(engine, now), gameData(engine), now, undefined)).ms));
  const afterBlock: number[] = [];
  const dataAfter: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    now += 60_000;
    await engine.set("block", `new${i}`, { task_id: "t1", date: "2026-03-10", time: "09:00", duration: 30 });
    const data = timed(() => gameData(engine));
    dataAfter.push(data.ms);
    afterBlock.push(timed(() => timeTab(data.value, now, undefined, 1, nameOf)).ms);
  }
  console.log(`metrics over two years of blocks (${timeCold.value.daily.length} series shown of 31 scopes) and a three-year ledger:`);
  console.log(`  Time tab cold (with the game data): ${ms(timeCold.ms)}`);
  console.log(`  Time tab again within the minute, nothing changed: ${ms(timeWarm)}`);
  console.log(`  Time tab for one project, first time: ${ms(timeScoped)}`);
  console.log(`  game data rebuilt after one more block (shared with Progress): ${ms(median(dataAfter))}`);
  console.log(`  Time tab right after one more block, over that data: ${ms(median(afterBlock))}  (goal < 100 ms)`);
  console.log(`  ledger cold (shared with Progress): ${ms(ledgerCold.ms)}`);
  console.log(`  XP & coins tab over the cached ledger: ${ms(xp)}  (goal < 100 ms)`);
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
