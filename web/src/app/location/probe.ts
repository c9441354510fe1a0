// The account probe: a pull from past the end of any feed tells which
// account and epoch the service serves, without any changes.
import { apiRequest, type RequestFn } from "../../core/api/request";
import { PROBE_CURSOR } from "../../core/sync/client";
import { decideAccount } from "../../core/sync/quarantine";
import { readProbeReply } from "../../core/sync/replies";
import { syncTransport } from "../../core/sync/transport";

export interface ProbeReply {
  account: string | null;
  epoch: string | null;
}

export type Probe = () => Promise<ProbeReply>;

export function accountProbe(request: RequestFn = apiRequest): Probe {
  return async () => readProbeReply(await syncTransport(request).pull(PROBE_CURSOR, 1));
}

/**
 * Whose account-less data is, by asking the service which account and epoch
 * it serves: "other" when they show it is not this account's, "unknown" when
 * the service cannot be asked.
 */
export async function probedOwner(
  account: string,
  data: { epoch: string | null; hasData: boolean },
  probe: Probe,
): Promise<"mine" | "other" | "unknown"> {
  let reply;
  try {
    reply = await probe();
  } catch {
    return "unknown";
  }
  const decision = decideAccount({
    storeAccount: null,
    storeEpoch: data.epoch,
    storeHasData: data.hasData,
    serverAccount: reply.account ?? account,
    serverEpoch: reply.epoch,
  });
  return decision === "mismatch" ? "other" : "mine";
}
