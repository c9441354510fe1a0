// Type and field names must be safe for the service's storage. A bad name is
// reported loudly but never blocks the user's write.

const SYNC_NAME = /^[a-z0-9_]{1,64}$/;

export function isSyncName(name: string): boolean {
  return SYNC_NAME.test(name);
}

/** Logs the type and field names that fail the pattern; returns them. */
export function checkSyncNames(type: string, fields: { readonly [field: string]: unknown }): string[] {
  const bad: string[] = [];
  if (!isSyncName(type)) bad.push(type);
  for (const field of Object.keys(fields)) if (!isSyncName(field)) bad.push(field);
  if (bad.length) {
    console.error(`Hollyvane: invalid name(s) for sync: ${bad.join(", ")} (allowed: a-z, 0-9, _)`);
  }
  return bad;
}
