// Checks for identifiers that arrive from outside: in URL paths, bodies and cells.

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** Type and field names of synced cells. */
export const NAME = /^[a-z0-9_]{1,64}$/;

/** Record ids are free text; they are bounded and carry no control characters. */
export const MAX_RECORD_ID = 200;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

export function isUuid(value: unknown): value is string {
  return typeof value === "string" && UUID.test(value);
}

export function isName(value: unknown): value is string {
  return typeof value === "string" && NAME.test(value);
}

export function isRecordId(value: unknown): value is string {
  return (
    typeof value === "string" &&
    value.length >= 1 &&
    value.length <= MAX_RECORD_ID &&
    !CONTROL.test(value)
  );
}

/**
 * A record id taken from a URL path segment: a record id that could not have been, or
 * become, more than one segment: no "/", and neither "." nor "..".
 */
export function isPathId(value: unknown): value is string {
  return isRecordId(value) && value !== "." && value !== ".." && !value.includes("/");
}
