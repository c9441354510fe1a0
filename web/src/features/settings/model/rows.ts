// A settings row as the index knows it: what the page's navigation and
// search, the palette's settings items and the links that open a row read.

export interface SettingsRowInfo {
  readonly id: string;
  /** The section it is on. */
  readonly page: string;
  readonly label: string;
  readonly hint?: string;
  readonly info?: string;
  /** Search synonyms. */
  readonly keywords: string;
  readonly only?: "web" | "desktop";
  /** The settings group and the fields in it that the row edits. */
  readonly fields?: { readonly group: string; readonly names: readonly string[] };
  /** The row exists only while ADHD mode is on. */
  readonly needsAdhd?: boolean;
  readonly noReset?: boolean;
}

/** A row as its section declares it; the index adds the section. */
export type SettingsRowSpec = Omit<SettingsRowInfo, "page">;
