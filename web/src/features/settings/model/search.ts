// The settings search: every query word must start a word of the row's
// text; rows whose label alone matches come first.
import { SETTINGS_ROWS, type SettingsRowInfo } from "./rows";
import { sectionInfo } from "./sections";

function normalize(text: string): string {
  return ` ${text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, " ").trim()} `;
}

function matches(text: string, words: readonly string[]): boolean {
  return words.every((w) => text.includes(` ${w}`));
}

export function rowSearchText(row: SettingsRowInfo): string {
  return [row.label, row.hint ?? "", row.info ?? "", row.keywords, sectionInfo(row.page)?.title ?? ""].join(" ");
}

export function searchSettings(query: string, excluded: ReadonlySet<string> = new Set(), rows: readonly SettingsRowInfo[] = SETTINGS_ROWS): SettingsRowInfo[] {
  const words = normalize(query).trim().split(" ").filter((w) => w !== "");
  if (words.length === 0) return [];
  const byLabel: SettingsRowInfo[] = [];
  const byText: SettingsRowInfo[] = [];
  for (const row of rows) {
    if (excluded.has(row.id)) continue;
    if (matches(normalize(row.label), words)) byLabel.push(row);
    else if (matches(normalize(rowSearchText(row)), words)) byText.push(row);
  }
  return [...byLabel, ...byText];
}

/** Rows never offered here: the other platform's rows, and pairing except on the web. */
export function excludedRows(desktop: boolean, deviceKind: string | null): Set<string> {
  const out = new Set<string>();
  for (const row of SETTINGS_ROWS) {
    if (row.only === "web" && desktop) out.add(row.id);
    if (row.only === "desktop" && !desktop) out.add(row.id);
  }
  if (deviceKind !== "web") out.add("pair");
  return out;
}

/** A section's keywords for the palette: all its rows' labels and keywords. */
export function sectionKeywords(section: string): string {
  return SETTINGS_ROWS.filter((r) => r.page === section)
    .map((r) => `${r.label} ${r.keywords}`)
    .join(" ");
}
