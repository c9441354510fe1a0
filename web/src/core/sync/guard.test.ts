import { afterEach, describe, expect, it, vi } from "vitest";
import { RecordEngine } from "../data/engine";
import { DEVICE, ManualTime, MemoryStore } from "../data/testSupport";
import { syncClient } from "./client";
import { FakeService } from "./fakeService";
import { QuarantineError } from "./quarantine";
import { HttpError } from "../api/errors";
import { withAccount } from "./guard";
import { accountHeader } from "../api/request";
import { syncState } from "./state";

const engines: RecordEngine[] = [];
afterEach(() => {
  for (const e of engines.splice(0)) syncClient(e).detach();
});

async function setup() {
  const service = new FakeService();
  const time = new ManualTime();
  const engine = await RecordEngine.open(new MemoryStore([], { account_id: "acc-1", epoch: "e1" }), service.transport, DEVICE, time.now);
  engines.push(engine);
  return { service, time, engine };
}

describe("withAccount", () => {
  it("confirms the account first, then sends with the account read at that moment", async () => {
    const { service, engine } = await setup();
    const call = vi.fn(async (account: () => string | null) => accountHeader(account()));
    expect(await withAccount(engine, call)).toEqual({ "X-Hollyvane-Account": "acc-1" });
    expect(service.calls).toEqual([`pull:9007199254740991`, "pull:0"]);
  });

  it("sends nothing new within 60000 ms of the last confirmation, and syncs first after that", async () => {
    const { service, engine, time } = await setup();
    await syncClient(engine).sync();
    service.calls.length = 0;
    time.advance(30_000);
    await withAccount(engine, async () => "ok");
    expect(service.calls).toEqual([]);
    time.advance(30_000);
    await withAccount(engine, async () => "ok");
    expect(service.calls).toEqual(["pull:0"]);
  });

  it("fails at once with the quarantine while quarantined, without calling", async () => {
    const { service, engine } = await setup();
    const quarantine = syncClient(engine).stopFor("acc-2");
    const call = vi.fn(async () => "sent");
    await expect(withAccount(engine, call)).rejects.toBe(quarantine);
    expect(call).not.toHaveBeenCalled();
    expect(service.calls).toEqual([]);
  });

  it("quarantines on 409 account_mismatch and lets every other failure through", async () => {
    const { engine } = await setup();
    const other = new HttpError(409, "Conflict", { error: "epoch_mismatch" });
    await expect(withAccount(engine, () => Promise.reject(other))).rejects.toBe(other);
    expect(syncState(engine).quarantine).toBeNull();

    const mismatch = new HttpError(409, "Conflict", { error: "account_mismatch" });
    const error = await withAccount(engine, () => Promise.reject(mismatch)).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(QuarantineError);
    expect((error as QuarantineError).serverAccount).toBeNull();
    expect(syncState(engine).status).toBe("quarantined");
  });

  it("fails when the service cannot be reached to confirm the account", async () => {
    const { service, engine } = await setup();
    service.script.push(() => new TypeError("fetch failed"));
    const call = vi.fn(async () => "sent");
    await expect(withAccount(engine, call)).rejects.toThrow("fetch failed");
    expect(call).not.toHaveBeenCalled();
  });
});
