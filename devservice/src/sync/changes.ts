import { badRequest } from "../http/errors.js";
import { isObject } from "../http/body.js";
import { MAX_RECORD_ID, isName, isRecordId } from "../util/ids.js";
import { isStamp } from "./stamps.js";

/** One pushed cell, checked. `v` is kept as its JSON text. */
export interface Change {
  t: string;
  id: string;
  f: string;
  v: string;
  h: string;
}

export interface Rejection {
  t: unknown;
  id: unknown;
  f: unknown;
  h: unknown;
  reason: string;
}

export const MAX_CHANGES = 1000;
export const MAX_VALUE_BYTES = 1024 * 1024;

export const REASONS = {
  type: "type name must match ^[a-z0-9_]{1,64}$",
  field: "field name must match ^[a-z0-9_]{1,64}$",
  id: `record id must be 1 to ${MAX_RECORD_ID} characters without control characters`,
  stamp: "malformed stamp (expected wall:counter:device, 15 and 5 digits and a UUID)",
  noValue: "value missing",
  bigValue: "value too large (at most 1 MiB of JSON)",
  future: "clock too far in the future",
  purged: "deleted forever",
} as const;

/**
 * Reads the push body: {"changes": [...], "epoch"?: text}. The shape of the request is
 * refused whole (400); each bad cell is refused on its own with a reason.
 */
export function readPush(body: Record<string, unknown>): {
  epoch: string | null;
  cells: (Change | Rejection)[];
} {
  const { changes, epoch } = body;
  if (!Array.isArray(changes)) throw badRequest("changes must be a list");
  if (changes.length > MAX_CHANGES) throw badRequest(`at most ${MAX_CHANGES} changes per push`);
  if (epoch !== undefined && epoch !== null && typeof epoch !== "string") {
    throw badRequest("epoch must be a text");
  }
  return { epoch: epoch ?? null, cells: changes.map(checkChange) };
}

export function isRejection(c: Change | Rejection): c is Rejection {
  return "reason" in c;
}

function checkChange(c: unknown, index: number): Change | Rejection {
  if (!isObject(c)) throw badRequest(`changes[${index}] must be an object`);
  const { t, id, f, h } = c;
  const refuse = (reason: string): Rejection => ({ t, id, f, h, reason });
  if (!isName(t)) return refuse(REASONS.type);
  if (!isName(f)) return refuse(REASONS.field);
  if (!isRecordId(id)) return refuse(REASONS.id);
  if (!isStamp(h)) return refuse(REASONS.stamp);
  if (!("v" in c) || c.v === undefined) return refuse(REASONS.noValue);
  const v = JSON.stringify(c.v);
  if (v.length > MAX_VALUE_BYTES / 4 && Buffer.byteLength(v) > MAX_VALUE_BYTES) {
    return refuse(REASONS.bigValue);
  }
  return { t, id, f, v, h };
}
