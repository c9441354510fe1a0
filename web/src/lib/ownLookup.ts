// Word tables kept as plain objects answer for every name an object
// inherits too: "constructor", "toString", "__proto__". Words that come from
// outside (typed, imported, from an address or a stored record) are looked
// up in the table's own keys only.

/** The table's own entry for the key, or undefined. */
export function ownLookup<V>(table: Readonly<Record<string, V>>, key: string): V | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}
