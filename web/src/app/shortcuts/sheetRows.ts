// What the shortcut sheet lists: one section per scope, filtered by the words typed.
import { isChordLike } from "../../lib/keymap/chord";
import { keysLabel } from "../../lib/keymap/labels";
import { ADHD_ONLY, SCOPES, SHORTCUTS, type ScopeInfo, type Shortcut } from "../../lib/keymap/table";

export interface SheetSection {
  readonly scope: ScopeInfo;
  readonly rows: readonly Shortcut[];
}

/** Everything a row can be found by. */
export function searchText(row: Shortcut, apple: boolean): string {
  const scope = SCOPES.find((s) => s.id === row.scope)!;
  const parts: string[] = [row.description, scope.title];
  for (const key of row.keys) parts.push(key, keysLabel(key, apple));
  for (const text of row.display ?? []) {
    parts.push(text);
    if (isChordLike(text)) parts.push(keysLabel(text, apple));
  }
  return parts.join(" ").toLowerCase();
}

/** Sections with their matching rows; sections left empty by the filter are dropped. */
export function sheetSections(filter: string, options: { adhd: boolean; apple: boolean }): SheetSection[] {
  const words = filter.toLowerCase().split(/\s+/).filter((w) => w !== "");
  const shown = SHORTCUTS.filter((s) => options.adhd || !ADHD_ONLY.has(s.id));
  const matches = (row: Shortcut) => {
    if (words.length === 0) return true;
    const text = searchText(row, options.apple);
    return words.every((w) => text.includes(w));
  };
  return SCOPES.map((scope) => ({ scope, rows: shown.filter((s) => s.scope === scope.id && matches(s)) })).filter(
    (section) => section.rows.length > 0,
  );
}
