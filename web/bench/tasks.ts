// Figures for the tasks model: routine expansion, write-hook overhead and view rebuilding.
// Run with `cd web && node --import tsx bench/tasks.ts`. Prints figures; asserts nothing.
import type { RecordWrite } from "../src/core/data/record";
import { addDays } from "../src/lib/dates/calendar";
import { liveTaskTree } from "../src/features/tasks/model/liveTree";
import { expandRule } from "../src/features/tasks/model/recurrence/expand";
import { normalizeRule } from "../src/features/tasks/model/recurrence/rule";
import { liveTasks } from "../src/features/tasks/model/records/queries";
import { liveRoutines, occurrenceIndex, occurrences, routineTasks } from "../src/features/tasks/model/routines";
import { openTestEngine } from "../src/features/tasks/testing/engine";
import { seededRandom } from "../src/lib/random";

const ROUNDS = 7;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

async function time(run: () => unknown | Promise<unknown>): Promise<number> {
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    await run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const ms = (n: number) => `${n.toFixed(2)} ms`;
const rnd = seededRandom(20250101);
const codes = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"];

function randomRule(): Record<string, unknown> {
  const freq = rnd.pick(["daily", "daily", "weekly", "weekly", "monthly", "yearly"] as const);
  const rule: Record<string, unknown> = { freq, interval: rnd.pick([1, 1, 1, 2, 3]) };
  if (freq === "weekly") rule.byday = [rnd.pick(codes), rnd.pick(codes)];
  if (freq === "monthly" && rnd.random() < 0.5) rule.byday = [`${rnd.pick([1, 2, 3, -1])}${rnd.pick(codes)}`];
  return rule;
}

async function main(): Promise<void> {
  const engine = await openTestEngine({ now: () => Date.UTC(2025, 0, 15, 12) });
  const today = "2025-01-15";
  const end = addDays(today, 364);

  // 500 routines, 10,000 tasks (some of them stored occurrences and subtasks).
  const setup: RecordWrite[] = [];
  for (let i = 0; i < 500; i++) {
    setup.push({
      type: "routine",
      id: `r${i}`,
      fields: { title: `Routine ${i}`, rule: randomRule(), start_date: addDays("2024-01-01", rnd.int(0, 400)), time: i % 3 ? "08:00" : null, duration: 30 },
    });
  }
  for (let i = 0; i < 10_000; i++) {
    const fields: Record<string, unknown> = { title: `Task ${i}`, order: `V${String(i).padStart(5, "0")}`, priority: (i % 4) + 1, done: i % 7 === 0 };
    if (i % 10 === 1) fields.parent_id = `t${i - 1}`;
    if (i % 20 === 3) Object.assign(fields, { routine_id: `r${i % 500}`, occurrence: addDays("2024-06-01", i % 300) });
    setup.push({ type: "task", id: `t${i}`, fields });
  }
  await engine.setMany(setup, { hooks: false });

  const rules = liveRoutines(engine).map((r) => ({ rule: normalizeRule(r.rule)!, start: r.startDate }));
  const expandMs = await time(() => {
    for (const { rule, start } of rules) expandRule(rule, start, today, end);
  });
  const listMs = await time(() => {
    const index = occurrenceIndex(engine);
    for (const r of liveRoutines(engine)) occurrences(r, today, end, index);
  });
  console.log(`expanding 500 routines over one year (expandRule): ${ms(expandMs)}`);
  console.log(`listing 500 routines' occurrences over one year (with stored ones merged): ${ms(listMs)}`);
  let bump = 0;
  const todayListMs = await time(async () => {
    await engine.set("task", "bench-bump", { title: `bump ${bump++}` }, { hooks: false });
    routineTasks(engine, { today });
  });
  console.log(`today's routine tasks of 500 routines, missed ones counted (after a change): ${ms(todayListMs)}`);

  // 1000 task writes in one batch, with and without the routines' write hooks.
  let round = 0;
  const batch = () =>
    Array.from({ length: 1000 }, (_, i) => ({ type: "task", id: `t${(i * 9) % 10_000}`, fields: { title: `Edited ${round} ${i}` } }));
  const withHooks = await time(async () => {
    round++;
    await engine.setMany(batch());
  });
  const withoutHooks = await time(async () => {
    round++;
    await engine.setMany(batch(), { hooks: false });
  });
  console.log(`1000-task setMany with the three write hooks: ${ms(withHooks)}`);
  console.log(`1000-task setMany without hooks: ${ms(withoutHooks)}`);
  console.log(`write-hook overhead on a 1000-task setMany: ${ms(withHooks - withoutHooks)}`);

  // Rebuilding every task view after a change to one task.
  const rebuild = await time(async () => {
    round++;
    await engine.set("task", "t0", { title: `Touched ${round}` }, { hooks: false });
    liveTasks(engine);
  });
  const rebuildTree = await time(async () => {
    round++;
    await engine.set("task", "t0", { title: `Touched ${round}` }, { hooks: false });
    liveTaskTree(engine);
  });
  console.log(`rebuilding all task views from 10k task records: ${ms(rebuild)}`);
  console.log(`rebuilding the live task tree (views merged with routines) from 10k records: ${ms(rebuildTree)}`);
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
