// The service's sync replies, checked before use. A reply that cannot be
// read fails the run as unreadable (the status then says "offline"); nothing
// of it is applied.
import type { Cell } from "../data/cell";

/** A 2xx reply that does not have the promised shape. */
export class UnreadableReplyError extends Error {
  constructor(what: string) {
    super(`unreadable reply from the server: ${what}`);
    this.name = "UnreadableReplyError";
  }
}

export type Change = Omit<Cell, "dirty">;

export interface Rejection {
  t: string;
  id: string;
  f: string;
  h: string;
  reason: string;
}

interface Identity {
  /** The account the service serves, or null when it named none. */
  account: string | null;
  /** The service's data generation, or null when it named none. */
  epoch: string | null;
}

export interface PushReply extends Identity {
  rejected: Rejection[];
}

export interface PullReply extends Identity {
  changes: Change[];
  cursor: number;
  more: boolean;
}

type Obj = { [key: string]: unknown };

function object(raw: unknown, what: string): Obj {
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) throw new UnreadableReplyError(`${what} is not an object`);
  return raw as Obj;
}

function identity(o: Obj): Identity {
  return {
    account: typeof o.account === "string" ? o.account : null,
    epoch: typeof o.epoch === "string" ? o.epoch : null,
  };
}

function isText(v: unknown): v is string {
  return typeof v === "string";
}

/** A push reply. Rejections that cannot be read are ignored: they only ever drop or re-stamp our own cells. */
export function readPushReply(raw: unknown): PushReply {
  const o = object(raw, "push reply");
  const rejected: Rejection[] = [];
  if (o.rejected !== undefined && o.rejected !== null && !Array.isArray(o.rejected)) {
    throw new UnreadableReplyError("rejected is not a list");
  }
  for (const entry of (o.rejected as unknown[] | undefined) ?? []) {
    if (typeof entry !== "object" || entry === null) continue;
    const r = entry as Obj;
    if (isText(r.t) && isText(r.id) && isText(r.f) && isText(r.h)) {
      rejected.push({ t: r.t, id: r.id, f: r.f, h: r.h, reason: isText(r.reason) ? r.reason : "" });
    }
  }
  return { ...identity(o), rejected };
}

/**
 * A pull reply. Every change must be readable: skipping one would move the
 * cursor past a write this replica never received.
 */
export function readPullReply(raw: unknown): PullReply {
  const o = object(raw, "pull reply");
  const cursor = o.cursor;
  if (typeof cursor !== "number" || !Number.isFinite(cursor) || cursor < 0) {
    throw new UnreadableReplyError("cursor is not a number from 0");
  }
  const list = o.changes === undefined ? [] : o.changes;
  if (!Array.isArray(list)) throw new UnreadableReplyError("changes is not a list");
  const changes: Change[] = new Array(list.length);
  for (let i = 0; i < list.length; i++) {
    const c = list[i] as Obj | null;
    if (typeof c !== "object" || c === null || !isText(c.t) || !isText(c.id) || !isText(c.f) || !isText(c.h)) {
      throw new UnreadableReplyError(`change ${i} is not a cell`);
    }
    changes[i] = { t: c.t, id: c.id, f: c.f, v: c.v === undefined ? null : c.v, h: c.h };
  }
  return { ...identity(o), changes, cursor, more: o.more === true };
}

/**
 * The cells a push was refused for as a whole (400 with `refused`, such as a
 * value nested too deep): their keys and stamps. Empty when the error names none.
 */
export function readRefusedCells(body: unknown): Omit<Rejection, "reason">[] {
  if (typeof body !== "object" || body === null) return [];
  const list = (body as Obj).refused;
  if (!Array.isArray(list)) return [];
  const out: Omit<Rejection, "reason">[] = [];
  for (const entry of list as unknown[]) {
    if (typeof entry !== "object" || entry === null) continue;
    const r = entry as Obj;
    if (isText(r.t) && isText(r.id) && isText(r.f) && isText(r.h)) out.push({ t: r.t, id: r.id, f: r.f, h: r.h });
  }
  return out;
}

/** The account and epoch of the account probe's reply. */
export function readProbeReply(raw: unknown): Identity {
  return identity(object(raw, "probe reply"));
}
