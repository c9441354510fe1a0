// The note-body exchange with the service: POST /notes/{id}/sync through the
// account guard. Binary values travel as base64; the reply is checked.
import { withAccount } from "../sync/guard";
import { accountHeader, apiRequest, segment, type RequestFn } from "../api/request";
import type { RecordEngine } from "../data/engine";
import { fromBase64, toBase64 } from "../../lib/base64";
import type { DocTransport, SyncReply } from "./docSync";

/** Thrown for a reply that is not {update, sv, rev}; the body stays dirty and is tried again. */
export class UnreadableBodyReply extends Error {
  constructor() {
    super("The server sent an unreadable note body.");
    this.name = "UnreadableBodyReply";
  }
}

export function readSyncReply(raw: unknown): SyncReply {
  if (typeof raw !== "object" || raw === null) throw new UnreadableBodyReply();
  const { update, sv, rev } = raw as { [key: string]: unknown };
  const updateBytes = typeof update === "string" ? fromBase64(update) : null;
  const svBytes = typeof sv === "string" ? fromBase64(sv) : null;
  if (!updateBytes || !svBytes || typeof rev !== "number" || !Number.isFinite(rev) || rev < 0) {
    throw new UnreadableBodyReply();
  }
  return { update: updateBytes, sv: svBytes, rev };
}

/** The exchange over a request function (the page's own unless given). */
export function bodyTransport(engine: RecordEngine, request: RequestFn = apiRequest): DocTransport {
  return {
    syncDoc: async (id, { sv, update }) => {
      // An id that cannot be a path segment fails before anything is sent.
      const path = `/notes/${segment(id)}/sync`;
      return withAccount(engine, async (account) =>
        readSyncReply(await request("POST", path, { sv: toBase64(sv), update: toBase64(update) }, accountHeader(account()))),
      );
    },
  };
}
