// Figures for boards: building a board of 5,000 tasks (1,000 done long
// ago) and All boards of 20 projects × 250 tasks, a drop and the rebuild
// after it, and a filter keystroke re-read into a rebuilt board. Model
// time in Node; prints figures, asserts nothing.
// Run with `cd web && node --import tsx --import ./bench/ignoreCss.mjs bench/boards.ts`.
import type { RecordWrite } from "../src/core/data/record";
import { buildBoard } from "../src/features/boards/model/board";
import { applyDrop } from "../src/features/boards/model/drops";
import type { Filters } from "../src/features/boards/model/filters";
import { DEFAULT_PREFS } from "../src/features/boards/model/prefs";
import { parseQuery } from "../src/features/boards/model/query";
import { boardColumns } from "../src/features/tasks/model/records/columns";
import { liveTask } from "../src/features/tasks/model/records/queries";
import { openTestEngine } from "../src/features/tasks/testing/engine";

const NOW = Date.UTC(2025, 5, 11, 12);
const TODAY = "2025-06-11";
const ROUNDS = 7;
const ms = (n: number) => `${n.toFixed(1)} ms`;
const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)] as number;

async function time(run: () => unknown | Promise<unknown>): Promise<number> {
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    await run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const filters: Filters = { ...DEFAULT_PREFS, search: "" };
const options = (f: Filters = filters) => ({ today: TODAY, filters: f, prefs: DEFAULT_PREFS, subtaskCards: false });

async function main(): Promise<void> {
  let step = 0;
  const engine = await openTestEngine({ now: () => NOW + ++step });
  const writes: RecordWrite[] = [{ type: "project", id: "big", fields: { name: "Big", order: "A", deleted_at: null } }];
  for (let i = 0; i < 5000; i++) {
    const old = i < 1000;
    writes.push({
      type: "task",
      id: `b${i}`,
      fields: { title: `Task ${i}`, project_id: "big", order: `V${String(i).padStart(5, "0")}`, priority: (i % 4) + 1, done: old, done_at: old ? NOW - 60 * 86_400_000 : null, deleted_at: null },
    });
  }
  for (let p = 0; p < 20; p++) {
    writes.push({ type: "project", id: `p${p}`, fields: { name: `Project ${p}`, order: `B${p}`, deleted_at: null } });
    for (let i = 0; i < 250; i++) writes.push({ type: "task", id: `p${p}t${i}`, fields: { title: `P${p} task ${i}`, project_id: `p${p}`, order: `V${i}`, priority: (i % 4) + 1, done: false, deleted_at: null } });
  }
  await engine.setMany(writes);

  // Each round sees a fresh version of the records, so nothing is served from a cache.
  const touch = () => engine.set("task", "b4999", { title: `Task 4999 ${++step}` });
  const open = await time(async () => {
    await touch();
    buildBoard(engine, "big", options());
  });
  console.log(`  board of 5,000 tasks (1,000 done long ago): model built in ${ms(open)}  (goal for open to painted cards < 800 ms)`);
  const all = await time(async () => {
    await touch();
    buildBoard(engine, "all", options());
  });
  console.log(`  All boards with 20 × 250 tasks and the big board: built in ${ms(all)}`);

  const columns = boardColumns(engine, "big");
  let n = 0;
  const drop = await time(async () => {
    const task = liveTask(engine, `b${1000 + n++}`)!;
    await applyDrop(engine, { task, target: { column: columns[n % 2]! }, fromLane: "*", toLane: "*", before: null, after: null });
    buildBoard(engine, "big", options());
  });
  console.log(`  a drop and the rebuilt board: ${ms(drop)}  (goal for the drop to the re-rendered board ≤ 33 ms)`);

  const context = { today: TODAY, sprintsOf: () => [], hasSubtasks: () => false, boardNames: new Map([["inbox", "Inbox"]]) };
  const typed = "is:open priority:1 task 4";
  let k = 0;
  const keystroke = await time(() => {
    const text = typed.slice(0, 10 + (k++ % (typed.length - 10)));
    const parsed = parseQuery(text, context, "all", "big");
    buildBoard(engine, "big", options({ ...filters, ...parsed }));
  });
  console.log(`  a filter keystroke to the rebuilt board: ${ms(keystroke)}  (goal < 100 ms)`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
