// The trash: deleted items, restored or deleted forever, and the automatic
// empty. This index is the feature's only public door: the app and other
// features import from here, never from its folders. The page loads with
// the app; `startTrash` runs while the app is ready.
export { TrashPage } from "./pages/TrashPage";
export { startTrash } from "./start";
export { trashItems, type TrashItem, type TrashType } from "./model/items";
export { purgeItems, PurgeNotSent } from "./model/purge";
