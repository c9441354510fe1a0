import { describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../data/engine";
import { DEVICE, MemoryStore } from "../data/testSupport";
import { changeSyncState, INITIAL_SYNC_STATE, subscribeSyncState, syncState } from "./state";

const open = () => RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);

describe("sync state", () => {
  it("starts idle, unconfirmed and unheld for every replica", async () => {
    const engine = await open();
    expect(syncState(engine)).toEqual(INITIAL_SYNC_STATE);
    expect(syncState(engine).status).toBe("idle");
  });

  it("is one per engine, each change a new value that its subscribers hear of", async () => {
    const [a, b] = [await open(), await open()];
    const heard = vi.fn();
    const stop = subscribeSyncState(a, heard);
    const before = syncState(a);
    changeSyncState(a, { status: "syncing" });
    expect([syncState(a).status, syncState(b).status, heard.mock.calls.length]).toEqual(["syncing", "idle", 1]);
    expect(before.status).toBe("idle");
    stop();
    changeSyncState(a, { status: "idle" });
    expect(heard).toHaveBeenCalledTimes(1);
  });
});
