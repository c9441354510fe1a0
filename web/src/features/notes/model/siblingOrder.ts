// The note tree's manual order among siblings: keyed items by their order
// key as plain strings (code-unit order), keyed before keyless, keyless by
// name at base sensitivity; the record id breaks every tie.

const byName = new Intl.Collator(undefined, { sensitivity: "base" });
const byNameNumeric = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });
const byLocale = new Intl.Collator();

const compareText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export interface SiblingItem {
  id: string;
  order: string;
}

/** Manual order of two siblings whose names are `nameA` and `nameB`. */
export function compareSiblings(a: SiblingItem, nameA: string, b: SiblingItem, nameB: string): number {
  const keyedA = a.order !== "";
  const keyedB = b.order !== "";
  if (keyedA && keyedB) return compareText(a.order, b.order) || compareText(a.id, b.id);
  if (keyedA !== keyedB) return keyedA ? -1 : 1;
  return byName.compare(nameA, nameB) || compareText(a.id, b.id);
}

/** Names in the sorted views: case and accents ignored, numbers by value ("Note 2" before "Note 10"). */
export function compareNamesNumeric(a: string, b: string): number {
  return byNameNumeric.compare(a, b);
}

/** Plain locale order (search results, backlinks). */
export function compareLocale(a: string, b: string): number {
  return byLocale.compare(a, b);
}

export { compareText };
