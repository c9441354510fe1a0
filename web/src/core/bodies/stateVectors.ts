// State vectors say, per client, how much of its history a side has seen.
import * as Y from "yjs";

/**
 * Whether the local side holds something the service lacks: some client's
 * clock in the local vector exceeds that client's clock in the service's
 * (a client the service does not list counts as 0).
 */
export function localAhead(local: Uint8Array, service: Uint8Array): boolean {
  const theirs = Y.decodeStateVector(service);
  for (const [client, clock] of Y.decodeStateVector(local)) {
    if (clock > (theirs.get(client) ?? 0)) return true;
  }
  return false;
}

/** The local document encoded against the service's state vector; everything when there is none. */
export function updateSince(doc: Y.Doc, serverSv: Uint8Array | null): Uint8Array {
  if (!serverSv) return Y.encodeStateAsUpdate(doc);
  try {
    return Y.encodeStateAsUpdate(doc, serverSv);
  } catch {
    // A damaged vector: sending everything is always correct.
    return Y.encodeStateAsUpdate(doc);
  }
}
