// Readers for the service's replies: every field arrives unchecked and is
// taken only when it has the expected type.

export type Obj = Readonly<Record<string, unknown>>;

const EMPTY: Obj = Object.freeze({});

export function obj(value: unknown): Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Obj) : EMPTY;
}

export function isObj(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A finite number, or null. */
export function num(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** A finite number, or 0. */
export function count(value: unknown): number {
  return num(value) ?? 0;
}

export function str(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

/** A text that is not empty, or null. */
export function text(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

export function bool(value: unknown): boolean {
  return value === true;
}

/**
 * The list in a reply: an array as it is; an object's first property that
 * holds an array; anything else none.
 */
export function asList(reply: unknown): unknown[] {
  if (Array.isArray(reply)) return reply;
  if (isObj(reply)) {
    for (const value of Object.values(reply)) if (Array.isArray(value)) return value;
  }
  return [];
}

/** The objects of a list reply, each checked by `read`. */
export function listOf<T>(reply: unknown, read: (item: Obj) => T): T[] {
  return asList(reply).filter(isObj).map(read);
}

/**
 * A time of the service in ms: above 10^12 it already is ms, any other
 * finite number is seconds; anything else is no time.
 */
export function toMs(value: unknown): number | null {
  const n = num(value);
  if (n === null) return null;
  return n > 1_000_000_000_000 ? n : n * 1000;
}
