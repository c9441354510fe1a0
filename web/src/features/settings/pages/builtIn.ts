// The settings pages this feature builds itself; other areas register theirs
// (Appearance from the app, Account, Import, Boards, Calendar, ADHD mode).
import { registerSettingsPage } from "../components/registry";
import AboutSettings from "./sections/AboutSettings";
import KeyboardSettings from "./sections/KeyboardSettings";
import NotesSettings from "./sections/NotesSettings";
import TasksSettings from "./sections/TasksSettings";

registerSettingsPage("tasks", TasksSettings);
registerSettingsPage("notes", NotesSettings);
registerSettingsPage("keyboard", KeyboardSettings);
registerSettingsPage("about", AboutSettings);
