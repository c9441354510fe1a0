// Notes: the notes model (views, tree, titles, links, search, tags, task
// embeds, the writes that create, rename, move, trash and restore) and the
// note editor. The notes page loads on first use.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders.
export * from "./model";
export { NoteEditor, type EditorMode, type NoteEditorHandle, type NoteEditorProps, type RevealRequest } from "./editor/NoteEditor";
export type { ChipTask, EditorContext, EditorProject } from "./editor/context";
export type { LineFormat } from "./editor/lineFormat";
export const loadNotesPage = () => import("./pages/NotesPage");
