// The trash: deleted items, restored or deleted forever.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads with the app.
export { TrashPage } from "./pages/TrashPage";
