// A settings section as the page's navigation and search show it.
export type SettingsGroup = "account" | "app" | "help";

export interface SettingsSectionInfo {
  readonly id: string;
  readonly title: string;
  readonly blurb: string;
  readonly icon: string;
  /** Where the navigation puts it: the account, the app, or help. */
  readonly group: SettingsGroup;
}
