// The setup decision over a real sync client: records that arrive on a
// later pull page still stop the setup.
import { afterEach, describe, expect, it } from "vitest";
import { formatStamp } from "../../../core/data/clock";
import { RecordEngine } from "../../../core/data/engine";
import { DEVICE, ManualTime, MemoryStore } from "../../../core/data/testSupport";
import { syncClient } from "../../../core/sync/client";
import { FakeService } from "../../../core/sync/fakeService";
import { onboardingState } from "./onboarding";
import { watchSetupDecision } from "./setupWatch";

const T = 1_733_000_000_000;
const opened: RecordEngine[] = [];
afterEach(() => {
  for (const e of opened.splice(0)) syncClient(e).detach();
});

async function setup(remote: { t: string; id: string; f: string; v: unknown }[]) {
  const service = new FakeService();
  service.now = T;
  service.pageSize = 1;
  remote.forEach((c, i) => service.write({ ...c, h: formatStamp(T - 10 + i, 0, "remote") }));
  const engine = await RecordEngine.open(new MemoryStore([], { account_id: "acc-1", epoch: "e1" }), service.transport, DEVICE, new ManualTime(T).now);
  opened.push(engine);
  return { engine, service, client: syncClient(engine) };
}

describe("the setup decision", () => {
  it("never sets up an account whose records come on a later pull page", async () => {
    const { engine, service, client } = await setup([
      { t: "setting", id: "general", f: "theme", v: "dark" },
      { t: "task", id: "t1", f: "title", v: "Old task" },
    ]);
    const stop = watchSetupDecision(engine);
    const seen: (string | null)[] = [];
    engine.subscribe(() => seen.push(onboardingState(engine).setupStep));
    await client.sync();
    await Promise.resolve();
    stop();
    // The probe, then one page per record.
    expect(service.calls.filter((c) => c.startsWith("pull:"))).toHaveLength(3);
    expect(seen).not.toContain("google");
    expect(onboardingState(engine)).toMatchObject({ setupDone: true, setupStep: null });
  });

  it("sets up an empty account once its sync has ended", async () => {
    const { engine, client } = await setup([{ t: "setting", id: "general", f: "theme", v: "dark" }]);
    const stop = watchSetupDecision(engine);
    expect(onboardingState(engine).setupStep).toBeNull();
    await client.sync();
    await Promise.resolve();
    stop();
    expect(onboardingState(engine)).toMatchObject({ setupStep: "google", started: true });
  });
});
