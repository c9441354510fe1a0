// One stand-in for a test file: started before its tests, stopped after them.
// After each test the stand-in's intercepts are cleared, what the test asked
// to stop is stopped, and its device engines go offline and detach.
import { afterAll, afterEach, beforeAll } from "vitest";
import { syncState } from "../../core/sync/state";
import { patient } from "../patience";
import type { CellStore } from "../../core/data/store";
import type { MemoryStore } from "../../core/data/testSupport";
import { deviceEngine, startStandIn, type DeviceOptions, type StandIn, type TestAccount, type TestEngine } from "./standIn";

export interface StandInFixture {
  /** The file's stand-in; its calls work once the file's tests run. */
  service: StandIn;
  /** A device engine of the account, stopped after the test. */
  engineFor<S extends CellStore = MemoryStore>(account: TestAccount, options?: DeviceOptions<S>): Promise<TestEngine<S>>;
  /** Runs `stop` after the test, before its engines stop. */
  afterTest(stop: () => void): void;
}

export function useStandIn(): StandInFixture {
  let started: StandIn | undefined;
  const stops: (() => void)[] = [];
  const engines: TestEngine<CellStore>[] = [];

  beforeAll(async () => {
    started = await startStandIn();
  }, patient(120_000));

  afterAll(async () => {
    await started?.close();
  });

  afterEach(async () => {
    await started?.control("POST", "clear");
    for (const stop of stops.splice(0)) stop();
    for (const e of engines.splice(0)) {
      e.faults.offline = true;
      await syncState(e.engine).running?.catch(() => undefined);
      e.client.detach();
    }
  });

  const running = (): StandIn => {
    if (!started) throw new Error("the stand-in has not started");
    return started;
  };

  return {
    service: {
      get origin() {
        return running().origin;
      },
      get pairingCode() {
        return running().pairingCode;
      },
      control: (method, path, body) => running().control(method, path, body),
      account: (prefix) => running().account(prefix),
      close: () => running().close(),
    },
    async engineFor<S extends CellStore = MemoryStore>(account: TestAccount, options?: DeviceOptions<S>) {
      const e = await deviceEngine<S>(account, options);
      engines.push(e);
      return e;
    },
    afterTest(stop) {
      stops.push(stop);
    },
  };
}
