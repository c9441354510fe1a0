// The two service calls of cell sync, over the API client.
import { apiRequest, type RequestFn } from "../api/request";
import type { SyncTransport } from "../data/engine";

export function syncTransport(request: RequestFn = apiRequest): SyncTransport {
  return {
    push: (changes, epoch) => request("POST", "/sync/push", epoch !== null ? { changes, epoch } : { changes }),
    pull: (since, limit) =>
      request("GET", `/sync/pull?since=${since}${limit !== undefined ? `&limit=${limit}` : ""}`),
  };
}
