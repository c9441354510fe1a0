// Sync throughput through the stand-in service on 127.0.0.1: one engine
// pushes 100k cells, a second engine of the same account pulls them. Both
// keep their replicas in memory, so the figures are of the sync path itself.
// Figures, not pass or fail.
import { performance } from "node:perf_hooks";
import { syncState } from "../src/core/sync/state";
import { deviceEngine, startStandIn } from "../src/test/sync/standIn";

const CELLS = 100_000;
const FIELDS = 10;

function rate(cells: number, ms: number): string {
  return `${Math.round((cells / ms) * 1000).toLocaleString("en")} cells/s`;
}

async function main(): Promise<void> {
  const service = await startStandIn();
  try {
    const account = await service.account("bench");
    const a = await deviceEngine(account);
    const b = await deviceEngine(account);

    const writes = Array.from({ length: CELLS / FIELDS }, (_, r) => ({
      type: "task",
      id: `task-${r}`,
      fields: Object.fromEntries(Array.from({ length: FIELDS }, (_, f) => [`field_${f}`, `value ${r}.${f}`])),
    }));
    // Written while offline, so that the run below does the whole push.
    a.faults.offline = true;
    await a.engine.setMany(writes);
    await syncState(a.engine).running?.catch(() => undefined);
    a.faults.offline = false;

    // The push phase ends when the pass turns to pulling.
    let pushEnd = 0;
    const pull = a.engine.transport.pull.bind(a.engine.transport);
    a.engine.transport.pull = (since, limit) => {
      if (!pushEnd) pushEnd = performance.now();
      return pull(since, limit);
    };
    const start = performance.now();
    await a.client.sync();
    const pushMs = pushEnd - start;
    if (a.engine.pendingCount() !== 0) throw new Error(`${a.engine.pendingCount()} cells were not pushed`);

    const pullStart = performance.now();
    await b.client.sync();
    const pullMs = performance.now() - pullStart;
    if (b.engine.cellCount() !== CELLS) throw new Error(`pulled ${b.engine.cellCount()} of ${CELLS} cells`);

    console.log(`sync through the stand-in, ${CELLS.toLocaleString("en")} cells (in-memory replicas):`);
    console.log(`  push: ${pushMs.toFixed(0)} ms, ${rate(CELLS, pushMs)}  (target ≥ 20,000 cells/s)`);
    console.log(`  pull: ${pullMs.toFixed(0)} ms, ${rate(CELLS, pullMs)}  (target ≥ 20,000 cells/s)`);
    console.log(`  total: ${(pushMs + pullMs).toFixed(0)} ms`);
    a.client.detach();
    b.client.detach();
  } finally {
    await service.close();
  }
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
