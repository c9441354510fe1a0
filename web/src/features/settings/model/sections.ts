// The settings sections, in page order, with their groups on the page.
export type SettingsSectionId = "account" | "import" | "appearance" | "tasks" | "boards" | "calendar" | "notes" | "adhd" | "keyboard" | "about";
export type SettingsGroup = "account" | "app" | "help";

export interface SettingsSectionInfo {
  readonly id: SettingsSectionId;
  readonly title: string;
  readonly blurb: string;
  readonly icon: string;
  readonly group: SettingsGroup;
}

export const SETTINGS_SECTIONS: readonly SettingsSectionInfo[] = [
  { id: "account", title: "Account", blurb: "Who’s signed in, your devices, your data and signing out.", icon: "user", group: "account" },
  { id: "import", title: "Import", blurb: "Bring your tasks and notes from other apps.", icon: "arrow-down", group: "account" },
  { id: "appearance", title: "Appearance", blurb: "How Hollyvane looks, and how dates and times read.", icon: "theme", group: "app" },
  { id: "tasks", title: "Tasks & quick add", blurb: "What new tasks start with, and what lists show.", icon: "task", group: "app" },
  { id: "boards", title: "Boards & sprints", blurb: "Defaults for boards, and the sprints all projects share.", icon: "board", group: "app" },
  { id: "calendar", title: "Calendar", blurb: "Timed tasks on your Google calendar.", icon: "calendar", group: "app" },
  { id: "notes", title: "Notes & files", blurb: "The editor, and what’s kept in your Google Drive.", icon: "note", group: "app" },
  { id: "adhd", title: "ADHD mode", blurb: "XP, coins and rewards for getting things done, and focus tools.", icon: "trophy", group: "app" },
  { id: "keyboard", title: "Keyboard", blurb: "Shortcuts for everything.", icon: "keyboard", group: "help" },
  { id: "about", title: "About", blurb: "Version, updates, privacy and help.", icon: "info", group: "help" },
];

export function sectionInfo(id: string): SettingsSectionInfo | undefined {
  return SETTINGS_SECTIONS.find((s) => s.id === id);
}
