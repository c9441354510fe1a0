// The work-log export: a project's worked time over whole days as one
// Markdown file. This index is the feature's only public door.
export { buildWorkLog, zonedIso, type WorkLog, type WorkLogInput, type WorkLogTaskInput, type WorkLogNoteRef } from "./model/build";
export { renderWorkLog, workLogFileName, workLogSlug, duration } from "./model/render";
export { WorkLogDialog } from "./components/WorkLogDialog";
export { workLogRepeat, type NoteTexts } from "./components/exportRun";
export { workLogPalette } from "./components/palette";
