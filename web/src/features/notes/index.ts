// Notes: the notes list and a note with its body.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadNotesPage = () => import("./pages/NotesPage");
