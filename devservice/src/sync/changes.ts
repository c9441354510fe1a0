import { type ApiError, apiError, badRequest } from "../http/errors.js";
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
/**
 * Deepest nesting of arrays and objects in a cell value, the same limit every client
 * keeps: well inside what each layer that carries a value can read and write.
 */
export const MAX_VALUE_DEPTH = 64;

/** A pushed cell whose value is nested deeper than MAX_VALUE_DEPTH: refused, never stored. */
export interface TooDeep {
  t: string;
  id: string;
  f: string;
  h: string;
}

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
  tooDeep: TooDeep[];
} {
  const { changes, epoch } = body;
  if (!Array.isArray(changes)) throw badRequest("changes must be a list");
  if (changes.length > MAX_CHANGES) throw badRequest(`at most ${MAX_CHANGES} changes per push`);
  if (epoch !== undefined && epoch !== null && typeof epoch !== "string") {
    throw badRequest("epoch must be a text");
  }
  const cells: (Change | Rejection)[] = [];
  const tooDeep: TooDeep[] = [];
  changes.forEach((c: unknown, index) => {
    const checked = checkChange(c, index);
    if ("deep" in checked) tooDeep.push(checked.deep);
    else cells.push(checked);
  });
  return { epoch: epoch ?? null, cells, tooDeep };
}

/** The 400 reply to a push holding values nested too deep; it names the first and lists them all. */
export function tooDeepError(cells: readonly TooDeep[]): ApiError {
  const [first] = cells;
  const more = cells.length > 1 ? ` (and ${cells.length - 1} more)` : "";
  return apiError(
    400,
    `the value of ${first!.t} ${first!.id} ${first!.f} is nested deeper than ${MAX_VALUE_DEPTH} levels${more}`,
    { refused: cells },
  );
}

export function isRejection(c: Change | Rejection): c is Rejection {
  return "reason" in c;
}

/**
 * Whether arrays and objects nest deeper than `limit` in a parsed value. Walks with its
 * own stack and stops one level past the limit, so no value is too deep to be measured.
 */
export function nestedDeeperThan(value: unknown, limit: number): boolean {
  const stack: { value: unknown; depth: number }[] = [{ value, depth: 0 }];
  while (stack.length > 0) {
    const { value: v, depth } = stack.pop()!;
    if (typeof v !== "object" || v === null) continue;
    if (depth + 1 > limit) return true;
    for (const inner of Array.isArray(v) ? v : Object.values(v)) {
      if (typeof inner === "object" && inner !== null) stack.push({ value: inner, depth: depth + 1 });
    }
  }
  return false;
}

function checkChange(c: unknown, index: number): Change | Rejection | { deep: TooDeep } {
  if (!isObject(c)) throw badRequest(`changes[${index}] must be an object`);
  const { t, id, f, h } = c;
  const refuse = (reason: string): Rejection => ({ t, id, f, h, reason });
  if (!isName(t)) return refuse(REASONS.type);
  if (!isName(f)) return refuse(REASONS.field);
  if (!isRecordId(id)) return refuse(REASONS.id);
  if (!isStamp(h)) return refuse(REASONS.stamp);
  if (!("v" in c) || c.v === undefined) return refuse(REASONS.noValue);
  // Checked before the value is written out: text nested thousands deep cannot be.
  if (nestedDeeperThan(c.v, MAX_VALUE_DEPTH)) return { deep: { t, id, f, h } };
  const v = JSON.stringify(c.v);
  if (v.length > MAX_VALUE_BYTES / 4 && Buffer.byteLength(v) > MAX_VALUE_BYTES) {
    return refuse(REASONS.bigValue);
  }
  return { t, id, f, v, h };
}
