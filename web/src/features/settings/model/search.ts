// The settings search: every query word must start a word of the row's
// text; rows whose label alone matches come first.
import type { SettingsRowInfo } from "./rows";
import type { SettingsIndex } from "./settingsIndex";

function normalize(text: string): string {
  return ` ${text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, " ").trim()} `;
}

function matches(text: string, words: readonly string[]): boolean {
  return words.every((w) => text.includes(` ${w}`));
}

export function rowSearchText(index: SettingsIndex, row: SettingsRowInfo): string {
  return [row.label, row.hint ?? "", row.info ?? "", row.keywords, index.section(row.page)?.title ?? ""].join(" ");
}

export function searchSettings(index: SettingsIndex, query: string, excluded: ReadonlySet<string> = new Set()): SettingsRowInfo[] {
  const words = normalize(query).trim().split(" ").filter((w) => w !== "");
  if (words.length === 0) return [];
  const byLabel: SettingsRowInfo[] = [];
  const byText: SettingsRowInfo[] = [];
  for (const row of index.rows) {
    if (excluded.has(row.id)) continue;
    if (matches(normalize(row.label), words)) byLabel.push(row);
    else if (matches(normalize(rowSearchText(index, row)), words)) byText.push(row);
  }
  return [...byLabel, ...byText];
}

/** Rows never offered here: the other platform's rows, and pairing except on the web. */
export function excludedRows(index: SettingsIndex, desktop: boolean, deviceKind: string | null): Set<string> {
  const out = new Set<string>();
  for (const row of index.rows) {
    if (row.only === "web" && desktop) out.add(row.id);
    if (row.only === "desktop" && !desktop) out.add(row.id);
  }
  if (deviceKind !== "web") out.add("pair");
  return out;
}

/** A section's keywords for the palette: all its rows' labels and keywords. */
export function sectionKeywords(index: SettingsIndex, section: string): string {
  return index.rows
    .filter((r) => r.page === section)
    .map((r) => `${r.label} ${r.keywords}`)
    .join(" ");
}
