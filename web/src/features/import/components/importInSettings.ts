// The Import section of Settings: importing from other apps and the past
// imports.
import type { SettingsContribution } from "../../settings";
import ImportSettings from "./ImportSettings";

export const importInSettings: SettingsContribution = {
  section: { id: "import", title: "Import", blurb: "Bring your tasks and notes from other apps.", icon: "arrow-down", group: "account" },
  rows: [
    { id: "import-from", label: "Import from", hint: "Read on this device, never sent elsewhere.", info: "Choose the app and its export file (or your Obsidian vault folder). You see what’s in it and choose where it goes before anything is added, and one Undo takes the whole import back.", keywords: "import migrate todoist ticktick google tasks takeout notion obsidian vault csv zip" },
    { id: "past-imports", label: "Past imports", hint: "Removing one puts what it added in the Trash.", keywords: "import history undo remove previous imports" },
  ],
  page: ImportSettings,
};
