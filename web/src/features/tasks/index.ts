// Tasks: the model (task and project records, blocks, recurrence, routines
// with their occurrences and write hooks, routine edits, quick add, the task
// actions, list sections and filters, the calendar target chain), the task lists with their rows and
// add boxes, the date, time, length and reminder inputs, the project
// dialogs, the task page and the routines page. What the lists need of the
// frame (opening a task, the project dialogs) comes in through the frame port.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. `register` adds the feature's
// write hooks to an engine; the app does that for the engine it opens.
export * from "./model/recurrence";
export * from "./model/records/effort";
export * from "./model/records/reminders";
export * from "./model/records/task";
export * from "./model/records/project";
export * from "./model/records/settings";
export * from "./model/records/queries";
export * from "./model/records/tree";
export * from "./model/records/columns";
export * from "./model/records/taskFields";
export * from "./model/blocks/block";
export * from "./model/blocks/blockWrites";
export * from "./model/blocks/blockForm";
export * from "./model/detail/taskEdits";
export * from "./model/detail/scopeQueue";
export * from "./model/detail/drafts";
export * from "./model/liveTree";
export * from "./model/routines";
export * from "./model/routineEdits";
export * from "./model/writes/create";
export * from "./model/writes/completion";
export * from "./model/writes/status";
export * from "./model/writes/structure";
export * from "./model/writes/trash";
export * from "./model/writes/properties";
export * from "./model/writes/projects";
export * from "./model/records/reminderTexts";
export * from "./model/records/calendarTarget";
export * from "./model/blocks/texts";
export * from "./model/quickAdd/parse";
export * from "./model/quickAdd/addBox";
export * from "./model/quickAdd/projects";
export * from "./model/query/taskQuery";
export * from "./model/lists/days";
export * from "./model/lists/taskList";
export * from "./model/lists/pickSet";
export * from "./model/lists/swipe";
export * from "./model/actions/hooks";
export * from "./model/actions/taskActions";
export * from "./model/actions/changeTask";
export * from "./model/actions/routineActions";
export * from "./model/actions/projectActions";
export { titleOf } from "./model/actions/texts";
export { cached, engineToday, versionsOf } from "./model/engineAccess";
export { register as registerTasks } from "./register";

export { TaskListPage } from "./pages/TaskListPage";
export {
  openTask,
  openNewTask,
  openProjectDialog,
  setTaskFramePort,
  type TaskFramePort,
  type TaskWorkPort,
  type TaskFocusSession,
  type TaskNoteAreaProps,
  type RoutineNotesFieldProps,
  type NewProjectRequest,
  type ProjectDialogKind,
} from "./components/framePort";
export {
  CalendarAccessContext,
  useCalendarDefaults,
  useTaskCalendars,
  type CalendarAccess,
  type CalendarDefaults,
  type TaskCalendar,
} from "./components/calendarAccess";
export { tasksPalette, projectPagePalette } from "./components/palette";
export { tasksInSettings } from "./components/settings/tasksInSettings";
export { routeProject } from "./model/palette/items";
export { NewTaskDialog, type NewTaskDialogProps } from "./components/quickAdd/NewTaskDialog";
export { AddBox, useAddContext } from "./components/quickAdd/AddBox";
export { SchedulePanel, type SchedulePick } from "./components/dates/SchedulePanel";
export { SchedulePopover } from "./components/dates/SchedulePopover";
export { TimeField, LengthField } from "./components/dates/TimeField";
export { ComboField } from "./components/dates/ComboField";
export { MonthGrid } from "./components/dates/MonthGrid";
export { DueChip, DueCell } from "./components/dates/DueChip";
export { ReminderPicker } from "./components/reminders/ReminderPicker";
export { ReminderIndicator } from "./components/reminders/ReminderIndicator";
export { useReminderDefault, type ReminderDefault } from "./components/reminders/useReminderDefault";
export { FilterButton, FilterChips, FilterGroup, ChoiceChip, type ActiveFilter } from "./components/filters/Filters";
export { ProjectColourPicker } from "./components/projects/ProjectColourPicker";
export { PriorityPicker } from "./components/projects/PriorityPicker";
export { CalendarPicker } from "./components/projects/CalendarPicker";
export {
  NewProjectDialog,
  ProjectCalendarDialog,
  ProjectColourDialog,
  ProjectNotesFolderDialog,
  ProjectPriorityDialog,
  type NewProjectDialogProps,
  type ProjectDialogProps,
} from "./components/projects/ProjectDialogs";
export { folderName } from "./components/projects/NotesFolderSelect";
export { restoreRowFocus, startRename } from "./components/list/rowFocus";
export { usePickUpkeep } from "./components/list/usePickUpkeep";
export { useTaskKeys, schedulePick, type TaskKeys } from "./components/list/useTaskKeys";
export const loadRoutinesPage = () => import("./pages/RoutinesPage");
export const loadTaskPage = () => import("./pages/TaskPage");
export { TaskDetail, type TaskDetailProps } from "./components/detail/TaskDetail";
export { TaskSheet, type TaskSheetProps } from "./components/detail/TaskSheet";
export { ScopeDialog } from "./components/detail/ScopeDialog";
export { RoutineEditorHost } from "./components/routines/RoutineEditor";
export { openRoutineEditor, closeRoutineEditor, type RoutineEditorRequest } from "./model/routineEditor/requests";
