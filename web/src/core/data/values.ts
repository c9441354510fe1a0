// What a cell value may be. Every layer that carries a value (the engine,
// the local stores, the desktop bridge, the service) reads and writes nested
// arrays and objects to some depth; one limit well inside all of them keeps a
// value that one device can write readable by every other.

/** Deepest nesting of arrays and objects in a cell value. */
export const MAX_VALUE_DEPTH = 64;

/**
 * Whether arrays and objects nest deeper than `limit` in a value. Walks with
 * its own stack and stops one level past the limit, so a value of any depth
 * is measured without running out of stack.
 */
export function nestedDeeperThan(value: unknown, limit = MAX_VALUE_DEPTH): boolean {
  if (typeof value !== "object" || value === null) return false;
  const stack: [unknown, number][] = [[value, 1]];
  while (stack.length > 0) {
    const [v, depth] = stack.pop()!;
    if (depth > limit) return true;
    for (const inner of Array.isArray(v) ? v : Object.values(v as object)) {
      if (typeof inner === "object" && inner !== null) stack.push([inner, depth + 1]);
    }
  }
  return false;
}

/** A value too deep for a cell; the message names the cell. */
export class ValueTooDeepError extends Error {
  constructor(t: string, id: string, f: string) {
    super(`the value of ${t} ${id} ${f} is nested deeper than ${MAX_VALUE_DEPTH} levels`);
    this.name = "ValueTooDeepError";
  }
}
