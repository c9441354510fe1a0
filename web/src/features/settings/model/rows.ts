// The settings index: every settings row, in page order. It drives the
// page's navigation and search, the palette's settings items and the links
// that open a row.
import type { SettingsSectionId } from "./sections";

export interface SettingsRowInfo {
  readonly id: string;
  readonly page: SettingsSectionId;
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

export const SETTINGS_ROWS: readonly SettingsRowInfo[] = [
  { id: "identity", page: "account", label: "Signed in as", keywords: "account email google user who profile signed in" },
  { id: "google", page: "account", label: "Google", hint: "Calendar and Drive use it.", keywords: "google account connect calendar drive link oauth permissions" },
  { id: "devices", page: "account", label: "Devices", hint: "Browsers and desktop apps signed in.", keywords: "devices sessions browsers computers phones sign out other signed in" },
  { id: "pair", page: "account", label: "Desktop app", hint: "Sign it in with a one-time code.", keywords: "desktop app pair code link computer install sign in", only: "web" },
  { id: "local-data", page: "account", label: "Sync", keywords: "sync local data device storage offline this device cache" },
  { id: "export", page: "account", label: "Export your data", hint: "Everything, as a ZIP you can open anywhere.", info: "Your notes as Markdown files in their folders, tasks and the rest as JSON (tasks also as a spreadsheet), your settings and every attached file. Sign-in tokens are never included. Once every 10 minutes.", keywords: "export download backup zip data archive takeout json markdown" },
  { id: "sign-out", page: "account", label: "Sign out", keywords: "sign out log out logout leave" },
  { id: "delete-account", page: "account", label: "Delete account", hint: "Everything goes; kept 30 days, then erased.", keywords: "delete account remove close erase gdpr" },
  { id: "import-from", page: "import", label: "Import from", hint: "Read on this device, never sent elsewhere.", info: "Choose the app and its export file (or your Obsidian vault folder). You see what’s in it and choose where it goes before anything is added, and one Undo takes the whole import back.", keywords: "import migrate todoist ticktick google tasks takeout notion obsidian vault csv zip" },
  { id: "past-imports", page: "import", label: "Past imports", hint: "Removing one puts what it added in the Trash.", keywords: "import history undo remove previous imports" },
  { id: "theme", page: "appearance", label: "Mode", hint: "Light, dark, or as your device is.", keywords: "theme dark light mode system night day appearance", fields: { group: "general", names: ["theme"] } },
  { id: "palette", page: "appearance", label: "Theme", hint: "Colours that are easy on your eyes.", info: "Paper and Sepia are softer and warmer for long reading; Dusk is dim; Midnight is true black for OLED screens; High contrast makes text, borders and focus rings strongest. Every theme keeps text readable (WCAG AA, High contrast AAA) and keeps the colour-vision setting working.", keywords: "theme colours palette appearance dark light eyes contrast glare sepia paper dusk midnight oled black frost cool nord high contrast comfort reading strain", fields: { group: "general", names: ["palette"] } },
  { id: "reduce-glare", page: "appearance", label: "Reduce glare", hint: "Gentler extremes, in any theme.", info: "Brings bright whites down and deep blacks up, eases text off pure black or white, and makes colours less saturated. Text stays readable (WCAG AA).", keywords: "glare eyes comfort soft contrast bright saturation theme", fields: { group: "general", names: ["reduceGlare"] } },
  { id: "text-size", page: "appearance", label: "Text size", keywords: "font size zoom bigger smaller larger scale text", fields: { group: "general", names: ["fontScale"] } },
  { id: "line-spacing", page: "appearance", label: "Line spacing", keywords: "line height spacing density relaxed compact reading", fields: { group: "general", names: ["lineSpacing"] } },
  { id: "accent", page: "appearance", label: "Accent colour", keywords: "accent color colour highlight tint theme", fields: { group: "general", names: ["accent"] } },
  { id: "colour-vision", page: "appearance", label: "Colour vision", hint: "Keeps status colours apart.", info: "Status, priority and calendar colours are tuned to stay apart for red-green or blue-yellow colour blindness. Priorities, errors and overdue dates also carry marks and icons, whichever you pick.", keywords: "color blind blindness deuteranopia protanopia tritanopia red green blue yellow cvd accessibility contrast", fields: { group: "general", names: ["cvd"] } },
  { id: "week-start", page: "appearance", label: "Week starts on", keywords: "week start monday sunday saturday first day calendar", fields: { group: "general", names: ["weekStart"] } },
  { id: "time-format", page: "appearance", label: "Time format", keywords: "time clock 12 hour 24 hour am pm format", fields: { group: "general", names: ["timeFormat"] } },
  { id: "date-format", page: "appearance", label: "Date format", keywords: "date format iso day month year order", fields: { group: "general", names: ["dateFormat"] } },
  { id: "start-page", page: "appearance", label: "Start page", hint: "What Hollyvane opens to.", keywords: "start page home landing open launch default view", fields: { group: "general", names: ["startPage"] } },
  { id: "default-project", page: "tasks", label: "Default project", hint: "When no project is in view.", keywords: "default project inbox new tasks list destination", fields: { group: "tasks", names: ["defaultProject"] } },
  { id: "default-priority", page: "tasks", label: "Default priority", hint: "Unless you type “p1”.", keywords: "default priority p1 p2 p3 p4 urgent flag", fields: { group: "tasks", names: ["defaultPriority"] } },
  { id: "default-duration", page: "tasks", label: "Default duration", hint: "For tasks with a time.", keywords: "default duration length minutes time block estimate", fields: { group: "tasks", names: ["defaultDuration"] } },
  { id: "today-overdue", page: "tasks", label: "Today", keywords: "today overdue late missed show", fields: { group: "tasks", names: ["todayIncludesOverdue"] } },
  { id: "completed", page: "tasks", label: "Completed tasks", hint: "Under Inbox and projects.", keywords: "completed done finished history show hide", fields: { group: "tasks", names: ["showCompletedDays"] } },
  { id: "subtasks", page: "tasks", label: "Subtasks", keywords: "subtasks children complete nested checklist", fields: { group: "tasks", names: ["completeChildren"] } },
  { id: "card-fields", page: "boards", label: "Card fields", hint: "Shown besides the title.", keywords: "card fields kanban show labels due priority size", fields: { group: "boards", names: ["cardFields"] } },
  { id: "sprint-length", page: "boards", label: "Sprint length", hint: "Applies to all projects.", keywords: "sprint length weeks iteration scrum agile", fields: { group: "boards", names: ["sprintLengthDays"] } },
  { id: "sprint-start", page: "boards", label: "Sprints start on", hint: "Applies to all projects.", keywords: "sprint start day weekday iteration scrum", fields: { group: "boards", names: ["sprintStartWeekday"] } },
  { id: "sprint-auto", page: "boards", label: "Next sprint", keywords: "sprint next automatic start iteration", fields: { group: "boards", names: ["sprintAutoCreate"] } },
  { id: "work-hours", page: "boards", label: "Work hours a day", hint: "For sprint planning.", info: "Real hours of work per day, used to plan how much fits in a sprint. Auto learns it from your work blocks.", keywords: "work hours capacity day planning velocity", fields: { group: "adhd", names: ["capacityHours"] } },
  { id: "default-columns", page: "boards", label: "Default columns", hint: "New boards start with these.", info: "Boards you already have keep their columns until you add the missing ones to them. Set a WIP limit from a column’s ⋯ menu.", keywords: "columns board kanban default statuses wip limit", fields: { group: "boards", names: ["defaultColumns"] } },
  { id: "sprint-rollover", page: "boards", label: "Unfinished tickets", hint: "When a sprint is completed.", keywords: "rollover unfinished carry over backlog sprint complete", fields: { group: "boards", names: ["sprintRollover"] } },
  { id: "default-calendar", page: "calendar", label: "Default calendar", hint: "Where blocks of work go.", keywords: "google calendar default blocks events schedule", fields: { group: "calendar", names: ["defaultCalendarId"] } },
  { id: "default-reminder", page: "calendar", label: "Default reminder", hint: "For items without their own.", info: "“Calendar default” uses each Google calendar’s own reminders.", keywords: "reminder alert notification before event", fields: { group: "calendar", names: ["defaultReminders"] } },
  { id: "done-tasks", page: "calendar", label: "When a task is done", keywords: "done completed events calendar keep remove", fields: { group: "calendar", names: ["doneTasks"] } },
  { id: "calendar-sync", page: "calendar", label: "Google Calendar", keywords: "google calendar sync connect events" },
  { id: "default-folder", page: "notes", label: "New notes go in", hint: "Unless made inside a folder.", keywords: "folder default new notes location", fields: { group: "notes", names: ["defaultFolder"] } },
  { id: "line-width", page: "notes", label: "Line width", keywords: "line width narrow wide full editor page", fields: { group: "notes", names: ["lineWidth"] } },
  { id: "live-preview", page: "notes", label: "Live preview", hint: "Marks show only on the line you’re on.", keywords: "markdown live preview marks syntax hide editor", fields: { group: "notes", names: ["livePreview"] } },
  { id: "spellcheck", page: "notes", label: "Spellcheck", keywords: "spelling spellcheck typos misspelled words", fields: { group: "notes", names: ["spellcheck"] } },
  { id: "drive-export", page: "notes", label: "Markdown copies", hint: "Kept in Drive by the server.", info: "A Markdown copy of every note in the Hollyvane folder in your Google Drive. Turned back on, it catches up on what changed meanwhile.", keywords: "google drive markdown copy export sync files", fields: { group: "notes", names: ["driveExport"] } },
  { id: "drive-status", page: "notes", label: "Drive folder", keywords: "google drive folder status exported uploads backups" },
  { id: "backup-interval", page: "notes", label: "Backups", hint: "Of everything, to Drive.", keywords: "backup backups interval hourly daily drive", fields: { group: "notes", names: ["backupIntervalHours"] } },
  { id: "trash-auto-empty", page: "notes", label: "Trash", hint: "Deleted tasks, projects, notes and folders.", info: "When on, anything that has been in the Trash for 30 days is deleted forever, on every device. It can’t be restored after that.", keywords: "trash empty automatically delete forever 30 days bin", fields: { group: "notes", names: ["trashAutoEmpty"] } },
  { id: "attachment-limit", page: "notes", label: "Largest attachment", keywords: "attachment size limit upload files megabytes mb gb", fields: { group: "notes", names: ["attachmentMaxMb"] } },
  { id: "adhd-mode", page: "adhd", label: "ADHD mode", info: "Finishing tasks earns XP and coins, a little stack of stones grows as you level, and coins buy rewards you choose. No penalties: a missed day never costs you anything.", keywords: "adhd game xp coins rewards gamification level motivation", noReset: true },
  { id: "celebrations", page: "adhd", label: "Celebrations", info: "Subtle shows just the numbers. Medium adds a coin burst, and confetti on level-ups; big throws more.", keywords: "celebrations confetti animation coin burst subtle big", fields: { group: "adhd", names: ["celebrate"] }, needsAdhd: true },
  { id: "sound", page: "adhd", label: "Sound", keywords: "sound chime audio noise", fields: { group: "adhd", names: ["sound"] }, needsAdhd: true },
  { id: "daily-goal", page: "adhd", label: "Daily goal", hint: "Auto stays reachable.", keywords: "daily goal xp target", fields: { group: "adhd", names: ["dailyGoal"] }, needsAdhd: true },
  { id: "quests", page: "adhd", label: "Daily quests", keywords: "quests challenges coins daily", fields: { group: "adhd", names: ["quests"] }, needsAdhd: true },
  { id: "drops", page: "adhd", label: "Surprise drops", keywords: "drops bonus coins voucher surprise loot", fields: { group: "adhd", names: ["drops"] }, needsAdhd: true },
  { id: "focus-length", page: "adhd", label: "Focus sessions", keywords: "focus timer pomodoro break minutes session length", fields: { group: "adhd", names: ["focusMinutes", "breakMinutes"] }, needsAdhd: true },
  { id: "timer-notify", page: "adhd", label: "Notifications", hint: "When a timer ends.", keywords: "notifications timer alert permission bell", needsAdhd: true },
  { id: "good-week", page: "adhd", label: "Good week", hint: "Active days that keep your streak.", info: "A week with this many active days counts for your streak. One missed week a month is forgiven.", keywords: "streak week active days good week", fields: { group: "adhd", names: ["weeklyDays"] }, needsAdhd: true },
  { id: "inbox-xp", page: "adhd", label: "Inbox tasks", hint: "A task’s own “No XP” wins.", keywords: "inbox xp coins tasks without project", fields: { group: "adhd", names: ["inboxXp"] }, needsAdhd: true },
  { id: "reset-progress", page: "adhd", label: "Reset progress", hint: "XP, level, coins and streaks to zero.", keywords: "reset progress start over zero xp level coins streak", fields: { group: "adhd", names: ["epoch"] }, noReset: true },
  { id: "shortcuts", page: "keyboard", label: "Shortcuts", hint: "Single keys work outside text fields.", keywords: "keyboard shortcuts keys hotkeys cheat sheet" },
  { id: "version", page: "about", label: "Version", keywords: "version release build number about" },
  { id: "updates", page: "about", label: "Updates", hint: "Looks on start and every few hours.", keywords: "updates update upgrade new version download install", only: "desktop" },
  { id: "help", page: "about", label: "Help", keywords: "help support answers faq documentation guide" },
  { id: "feedback", page: "about", label: "Feedback", hint: "A bug, an idea, anything.", keywords: "feedback bug report idea suggestion contact" },
  { id: "getting-started", page: "about", label: "Getting started", hint: "The first-steps checklist on Home.", keywords: "getting started onboarding checklist tour setup first steps" },
  { id: "privacy", page: "about", label: "Privacy", keywords: "privacy policy data protection" },
  { id: "error-reports", page: "about", label: "Error reports", hint: "Crashes and failed syncs, never content.", info: "When something breaks, Hollyvane tells the server what kind of error it was, where in the code, which page (like /notes/:id), the app version and the kind of device. Quoted text, email addresses and ids are removed first, and no task, note or event text is ever included. Reports are kept for 30 days.", keywords: "send error reports crash crashes diagnostics telemetry privacy bug sync failure", fields: { group: "privacy", names: ["errorReports"] } },
];

export function rowInfo(id: string): SettingsRowInfo | undefined {
  return SETTINGS_ROWS.find((r) => r.id === id);
}
