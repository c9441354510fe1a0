// Notes: the notes model (views, tree, titles, links, search, tags, task
// embeds, the writes that create, rename, move, trash and restore) and the
// note editor. The notes page and the editor load on first use.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders.
import { lazy } from "react";

export * from "./model";
export { startTemplateSeeding } from "./seeding";
/** The ready state's sweep of untouched fresh notes left by earlier visits. */
export { startFreshNoteSweep } from "./freshNotes";
/** The ids of the notes the service makes for a routine's log and for its occurrences. */
export { logNoteId, occurrenceNoteId } from "./model/templates/routineIds";
export { seedDefaultTemplates, missingDefaults, isSeeding, isDefaultTemplateRecord } from "./model/templates/seed";
export type { EditorMode, NoteEditorHandle, NoteEditorProps, RevealRequest } from "./editor/NoteEditor";
export type { ChipTask, EditorContext, EditorProject } from "./editor/context";
export type { LineFormat } from "./editor/lineFormat";

/** The editor's module; CodeMirror stays in its own chunk until a note is edited. */
export const loadNoteEditor = () => import("./editor/NoteEditor");
/** The note editor, loaded on first use: render it inside a Suspense boundary. */
export const NoteEditor = lazy(() => loadNoteEditor().then((m) => ({ default: m.NoteEditor })));
export const loadNotesPage = () => import("./pages/NotesPage");
/** The task detail's note area: the task's note inline, or ways to link or make one. */
export { TaskNoteArea } from "./components/taskNote/TaskNoteArea";
/** The routine editor's "Notes" field: the mode chooser with its note, template and folder. */
export { RoutineNotesField } from "./components/routineNote/RoutineNotesField";
/** New notes from anywhere: a blank one, or one from a template after the chooser. */
export { NewNoteHost, newNoteAnywhere, openNewFromTemplate } from "./components/templates/NewNoteHost";
/** Set while the notes workspace is shown: opens a note in a new pane. */
export { workspacePaneOpener } from "./components/workspace/paneStore";
/** The history state that asks the notes page to show a folder in its list (opened, in view, focused). */
export { revealFolderState } from "./model/treeView/reveal";
/** The editor context of a note shown outside the workspace (Home's pinned note). */
export { paneEditorContext } from "./components/workspace/editorContext";
/** The notes and "Create note" in the command palette. */
export { notesPalette } from "./components/palette";
/** The Notes & files section of Settings. */
export { notesInSettings } from "./components/settings/notesInSettings";
/** How the note pages pin a note to Home, handed in by the app. */
export { HomePinsContext, type HomePins } from "./components/homePins";
export { folderChoices, createRootFolder, type FolderChoice } from "./model/projectFolders";
