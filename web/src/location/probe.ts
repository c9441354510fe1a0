// The account probe: a pull from past the end of any feed tells which
// account and epoch the service serves, without any changes.
import { apiRequest, type RequestFn } from "../api/request";
import { PROBE_CURSOR } from "../sync/client";
import { readProbeReply } from "../sync/replies";
import { syncTransport } from "../sync/transport";

export interface ProbeReply {
  account: string | null;
  epoch: string | null;
}

export type Probe = () => Promise<ProbeReply>;

export function accountProbe(request: RequestFn = apiRequest): Probe {
  return async () => readProbeReply(await syncTransport(request).pull(PROBE_CURSOR, 1));
}
