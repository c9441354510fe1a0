// The sections of Settings, in page order, as the features contribute them.
// A feature with settings adds one line here.
import { createElement } from "react";
import { accountInSettings } from "../../features/account";
import { boardsInSettings } from "../../features/boards";
import { calendarInSettings } from "../../features/calendar";
import { NotifyRow } from "../../features/focus";
import { importInSettings } from "../../features/import";
import { notesInSettings } from "../../features/notes";
import { adhdInSettings } from "../../features/progress";
import { keyboardInSettings, settingsRegistry } from "../../features/settings";
import { tasksInSettings } from "../../features/tasks";
import { aboutInSettings } from "../about/aboutInSettings";
import { appearanceInSettings } from "../theme/appearanceInSettings";

export const SETTINGS = settingsRegistry([
  accountInSettings,
  importInSettings,
  appearanceInSettings,
  tasksInSettings,
  boardsInSettings,
  calendarInSettings,
  notesInSettings,
  // The focus timer's notifications row sits among ADHD mode's.
  adhdInSettings(createElement(NotifyRow)),
  keyboardInSettings,
  aboutInSettings,
]);
