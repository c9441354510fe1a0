// A ready state over an in-memory engine, for tests of what runs once boot
// is done; the replica is bound to the account when one is given.
import { v4 as uuidv4 } from "uuid";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { MemoryStore } from "../../../core/data/testSupport";
import type { ReadyState } from "../states";

export async function readyState(account: string | null): Promise<ReadyState> {
  const engine = await RecordEngine.open(new MemoryStore([], account ? { account_id: account } : {}), offlineTransport, uuidv4());
  return {
    state: "ready",
    me: null,
    engine,
    bodies: null,
    attachments: null,
    desktop: null,
    location: { account, dbs: "scoped" },
  };
}
