export { ShortcutSheet, ShortcutSheetHost, type ShortcutSheetProps } from "./ShortcutSheet";
export { GlobalShortcuts, type GlobalShortcutsProps, type TaskKeyActions, type PickAccess, type TaskPriority } from "./GlobalShortcuts";
export { sheetSections, searchText, type SheetSection } from "./sheetRows";
export { ScheduleDialog, type ScheduleDialogProps } from "./ScheduleDialog";
