// The Account section of Settings: who is signed in, the devices, the data
// and signing out.
import type { SettingsContribution } from "../../settings";
import { AccountSettings } from "./AccountSettings";

export const accountInSettings: SettingsContribution = {
  section: { id: "account", title: "Account", blurb: "Who’s signed in, your devices, your data and signing out.", icon: "user", group: "account" },
  rows: [
    { id: "identity", label: "Signed in as", keywords: "account email google user who profile signed in" },
    { id: "google", label: "Google", hint: "Calendar and Drive use it.", keywords: "google account connect calendar drive link oauth permissions" },
    { id: "devices", label: "Devices", hint: "Browsers and desktop apps signed in.", keywords: "devices sessions browsers computers phones sign out other signed in" },
    { id: "pair", label: "Desktop app", hint: "Sign it in with a one-time code.", keywords: "desktop app pair code link computer install sign in", only: "web" },
    { id: "local-data", label: "Sync", keywords: "sync local data device storage offline this device cache" },
    { id: "export", label: "Export your data", hint: "Everything, as a ZIP you can open anywhere.", info: "Your notes as Markdown files in their folders, tasks and the rest as JSON (tasks also as a spreadsheet), your settings and every attached file. Sign-in tokens are never included. Once every 10 minutes.", keywords: "export download backup zip data archive takeout json markdown" },
    { id: "sign-out", label: "Sign out", keywords: "sign out log out logout leave" },
    { id: "delete-account", label: "Delete account", hint: "Everything goes; kept 30 days, then erased.", keywords: "delete account remove close erase gdpr" },
  ],
  page: AccountSettings,
};
