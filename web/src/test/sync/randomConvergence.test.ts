// Seeded random convergence: several devices of one account edit the same
// few records, go offline and online, and lose replies; once the network is
// back and every device has synced twice, all replicas and the service hold
// identical cells. Replay a failure with HOLLYVANE_SEED=<seed>.
import { expect, it } from "vitest";
import { seededRandom, testSeed } from "../../lib/random";
import { useStandIn } from "./fixture";
import { deviceEngine, engineCells, serviceRows, type TestEngine } from "./standIn";
import { syncState } from "../../core/sync/state";

const { service } = useStandIn();

const FIELDS = ["title", "done", "notes", "order"];
const VALUES: unknown[] = ["a", "b", "", 0, 7, true, false, null, { x: 1 }, ["p", "q"], "ünïcødé ✓"];

it("several devices converge to identical cells", { timeout: 120_000 }, async () => {
  const seed = testSeed("sync random convergence");
  const random = seededRandom(seed).random;
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;
  const account = await service.account("random");
  await service.control("POST", "page-size", { size: 1 + Math.floor(random() * 20) });

  const count = 3 + Math.floor(random() * 3);
  const devices: (TestEngine & { online: boolean })[] = [];
  for (let i = 0; i < count; i++) {
    // Device clocks disagree by up to ±5 s; replies correct the offset.
    const skew = Math.round((random() - 0.5) * 10_000);
    const e = await deviceEngine(account, { physical: () => Date.now() + skew });
    const device = Object.assign(e, { online: true });
    device.faults.decide = () => (!device.online ? "offline" : random() < 0.15 ? "drop" : "ok");
    devices.push(device);
  }

  const pending: Promise<unknown>[] = [];
  // Every write made anywhere, by cell: the one with the greatest stamp must win everywhere.
  const winners = new Map<string, { v: unknown; h: string }>();
  const wrote = (d: TestEngine, id: string, fields: readonly string[]): void => {
    for (const f of fields) {
      const cell = d.engine.cellOf("task", id, f)!;
      const key = JSON.stringify(["task", id, f]);
      const known = winners.get(key);
      if (!known || cell.h > known.h) winners.set(key, { v: cell.v, h: cell.h });
    }
  };
  let restored = false;
  try {
    for (let step = 0; step < 150; step++) {
      const d = pick(devices);
      const roll = random();
      if (roll < 0.5) {
        const fields: Record<string, unknown> = {};
        for (let n = 1 + Math.floor(random() * 3); n > 0; n--) fields[pick(FIELDS)] = pick(VALUES);
        const id = `t${Math.floor(random() * 6)}`;
        pending.push(d.engine.set("task", id, fields));
        wrote(d, id, Object.keys(fields));
      } else if (roll < 0.58) {
        const id = `t${Math.floor(random() * 6)}`;
        pending.push(d.engine.remove("task", id));
        wrote(d, id, ["deleted_at"]);
      } else if (roll < 0.7) {
        d.online = !d.online;
      } else if (roll < 0.72 && !restored) {
        restored = true;
        await service.control("POST", "restore", { account: account.id, to: pick(["keep", "empty"]) });
      } else if (roll < 0.9) {
        pending.push(d.client.sync().catch(() => undefined));
      } else {
        // Let background runs overlap with what follows.
        await new Promise((r) => setTimeout(r, Math.floor(random() * 15)));
      }
    }
    await Promise.allSettled(pending);

    for (const d of devices) {
      d.online = true;
      d.faults.decide = undefined;
    }
    for (let round = 0; round < 2; round++) {
      for (const d of devices) {
        await syncState(d.engine).running?.catch(() => undefined);
        await d.client.sync();
      }
    }

    const expected = serviceRows(await account.cells());
    const written = [...winners].map(([key, w]) => JSON.stringify([...(JSON.parse(key) as string[]), w.v, w.h])).sort();
    expect(expected, `seed ${seed}: the newest write of every cell`).toEqual(written);
    for (const d of devices) {
      expect(syncState(d.engine).status).toBe("idle");
      expect(d.engine.pendingCount()).toBe(0);
      expect(engineCells(d.engine), `seed ${seed}`).toEqual(expected);
      // The local replica holds the same, clean.
      const stored = [...d.store.cells.values()];
      expect(stored.map((c) => JSON.stringify([c.t, c.id, c.f, c.v, c.h])).sort(), `seed ${seed}`).toEqual(expected);
      expect(stored.filter((c) => c.dirty)).toEqual([]);
    }
  } catch (error) {
    console.error(`sync random convergence failed with seed ${seed} (replay with HOLLYVANE_SEED=${seed})`);
    throw error;
  } finally {
    await service.control("POST", "page-size", { size: 1000 });
    for (const d of devices) d.client.detach();
  }
});
