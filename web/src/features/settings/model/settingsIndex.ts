// The settings index: the sections the features give, in page order, with
// their rows. It drives the page's navigation and search, the palette's
// settings items and the links that open a row.
import type { SettingsRowInfo, SettingsRowSpec } from "./rows";
import type { SettingsSectionInfo } from "./sections";

/** A section and its rows, in page order. */
export interface SettingsSectionSpec {
  readonly section: SettingsSectionInfo;
  readonly rows: readonly SettingsRowSpec[];
}

export interface SettingsIndex {
  readonly sections: readonly SettingsSectionInfo[];
  /** Every row, section by section. */
  readonly rows: readonly SettingsRowInfo[];
  section(id: string): SettingsSectionInfo | undefined;
  row(id: string): SettingsRowInfo | undefined;
}

/** The index over the sections; a section or row id given twice is refused. */
export function settingsIndex(specs: readonly SettingsSectionSpec[]): SettingsIndex {
  const sections = new Map<string, SettingsSectionInfo>();
  const rows = new Map<string, SettingsRowInfo>();
  for (const { section, rows: specRows } of specs) {
    if (sections.has(section.id)) throw new Error(`Settings section "${section.id}" is given twice`);
    sections.set(section.id, section);
    for (const row of specRows) {
      if (rows.has(row.id)) throw new Error(`Settings row "${row.id}" is given twice`);
      rows.set(row.id, { ...row, page: section.id });
    }
  }
  return {
    sections: [...sections.values()],
    rows: [...rows.values()],
    section: (id) => sections.get(id),
    row: (id) => rows.get(id),
  };
}
