// The Keyboard section of Settings: the shortcut sheet.
import type { SettingsContribution } from "./registry";
import KeyboardSettings from "./KeyboardSettings";

export const keyboardInSettings: SettingsContribution = {
  section: { id: "keyboard", title: "Keyboard", blurb: "Shortcuts for everything.", icon: "keyboard", group: "help" },
  rows: [
    { id: "shortcuts", label: "Shortcuts", hint: "Single keys work outside text fields.", keywords: "keyboard shortcuts keys hotkeys cheat sheet" },
  ],
  page: KeyboardSettings,
};
