// The settings pages this feature builds itself; other areas register theirs
// (Appearance from the app, Account, Import, ADHD mode).
import { registerSettingsPage } from "../components/registry";
import AboutSettings from "./sections/AboutSettings";
import BoardsSettings from "./sections/BoardsSettings";
import CalendarSettings from "./sections/CalendarSettings";
import KeyboardSettings from "./sections/KeyboardSettings";
import NotesSettings from "./sections/NotesSettings";
import TasksSettings from "./sections/TasksSettings";

registerSettingsPage("tasks", TasksSettings);
registerSettingsPage("boards", BoardsSettings);
registerSettingsPage("calendar", CalendarSettings);
registerSettingsPage("notes", NotesSettings);
registerSettingsPage("keyboard", KeyboardSettings);
registerSettingsPage("about", AboutSettings);
